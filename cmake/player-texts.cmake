# Copies the Flash player's ruffle.js from IN to OUT with its interface texts in English only.
#
# As it loads, ruffle.js parses the texts of its menus, panels and prompts in every language it
# ships (37): 40 to 80 ms of the renderer's one main thread in each page that starts, while the
# movie in sight waits for its next frame. The program shows none of those texts (no menu, no
# splash, no prompts: src/gui/movie/page/setup.js), and English is the one the player falls back
# to. A player whose code no longer has that loop (another version) is copied as it is, with a
# warning.
cmake_minimum_required(VERSION 3.21)
file(READ "${IN}" code)
set(loop "for(const[e,n]of Object.entries(Ee)){const a=new K(e);")
set(english "for(const[e,n]of Object.entries(Ee).filter(([l])=>l===\"en-US\")){const a=new K(e);")
string(FIND "${code}" "${loop}" at)
if(at EQUAL -1)
  message(WARNING "ruffle.js: the loop over the player's texts was not found; copied as it is")
else()
  string(REPLACE "${loop}" "${english}" code "${code}")
endif()
file(WRITE "${OUT}.part" "${code}")
file(COPY_FILE "${OUT}.part" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.part")

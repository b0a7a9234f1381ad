# shellcheck shell=bash
# Sourced by run.sh and test.sh in the tree's top folder, before anything else, so that build/ and
# node_modules/ stay the tree owner's: a later ./run.sh, ./test.sh or
# `cmake --install build --prefix ~/.local` of that user's must be able to write there.
#
# Root in a tree that belongs to an ordinary user (`sudo ./test.sh` in one's own clone) installs
# the missing packages and then runs the calling script again as that user, who then needs no
# sudo. Anyone else whose build/ or node_modules/ holds another user's files (left by an earlier
# run as root) is told how to take them back, and the script stops before a build that would fail
# half-way. (A root-owned install_manifest.txt, left by `sudo cmake --install build`, is no
# obstacle: the next install removes it first.)
me=$(id -u)
owner=$(stat -c %u .)
if [ "$me" -eq 0 ] && [ "$owner" -ne 0 ] && account=$(getent passwd "$owner"); then
  IFS=: read -r name _ _ group _ home _ <<<"$account"
  bash scripts/install-deps.sh --packages
  echo "$(basename "$0"): going on as $name, who owns this tree" >&2
  runtime=()
  [ -d "/run/user/$owner" ] && runtime=("XDG_RUNTIME_DIR=/run/user/$owner")
  exec setpriv --reuid="$owner" --regid="$group" --init-groups \
    env -u XDG_RUNTIME_DIR HOME="$home" USER="$name" LOGNAME="$name" "${runtime[@]}" \
    bash "$PWD/$(basename "$0")" "$@"
fi
if [ "$me" -ne 0 ]; then
  theirs=$(find build node_modules ! -user "$me" ! -name install_manifest.txt -print -quit 2>/dev/null || true)
  if [ -n "$theirs" ]; then
    who=$(stat -c %U "$theirs")
    echo "$(basename "$0"): $theirs belongs to $who, left by an earlier run as $who." >&2
    echo "Take them back, then run again:" >&2
    echo "    sudo chown -R $(id -un): build$([ ! -e node_modules ] || echo ' node_modules')" >&2
    exit 1
  fi
fi
unset me owner account name group home runtime theirs who

#!/usr/bin/env bash
# Remakes the sound fixtures of tests/media (committed; nothing here runs at build or test time).
# Needs sox, lame and ffmpeg (Debian packages), used only to write these files:
#   tone-22k.mp3          1 kHz for 0.3 s, 22.05 kHz mono, 32 kbit/s, no info frame (as movies
#                         hold MP3: bare frames)
#   tone-44k-stereo.mp3   500 Hz left, 700 Hz right for 1 s, 44.1 kHz, 128 kbit/s (the sound
#                         benchmark's long stream repeats it)
#   stream-mp3.swf        a movie whose stream sound is 700 Hz for 0.6 s (MP3, 22.05 kHz mono)
#   stream-adpcm.swf      a movie whose stream sound is 440 Hz for 0.4 s (4-bit ADPCM, 22.05 kHz
#                         mono), one block a frame
#   stream-adpcm.s16      the same sound as another decoder decodes it (16-bit little-endian)
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

sox -D -n -r 22050 -c 1 -b 16 "$tmp/tone.wav" synth 0.3 sine 1000 vol 0.4
lame --quiet -t -b 32 -m m "$tmp/tone.wav" tone-22k.mp3
sox -D -n -r 44100 -c 2 -b 16 "$tmp/stereo.wav" synth 1 sine 500 sine 700 vol 0.4
lame --quiet -t -b 128 -m s "$tmp/stereo.wav" tone-44k-stereo.mp3

ffmpeg -v error -y -f lavfi -i sine=frequency=700:duration=0.6:sample_rate=22050 -af volume=0.5 \
  -c:a libmp3lame -b:a 32k -ac 1 -f swf stream-mp3.swf
# The writer leaves placeholders for the file's length and its frame count in the header: the
# real ones.
python3 - stream-mp3.swf <<'PY'
import os, struct, sys
d = bytearray(open(sys.argv[1], 'rb').read())
d[4:8] = struct.pack('<I', len(d))
count = 8 + (5 + 4 * (d[8] >> 3) + 7) // 8 + 2
at, frames = count + 2, 0
while at < len(d):
    head = struct.unpack('<H', d[at:at + 2])[0]
    size, at = head & 63, at + 2
    if size == 63:
        size, at = struct.unpack('<I', d[at:at + 4])[0], at + 4
    frames += head >> 6 == 1
    at += size
d[count:count + 2] = struct.pack('<H', frames)
open(sys.argv[1], 'wb').write(d)
PY

ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=0.4:sample_rate=22050 -af volume=0.5 \
  -c:a adpcm_swf -ac 1 -f flv "$tmp/adpcm.flv"
ffmpeg -v error -y -i "$tmp/adpcm.flv" -f s16le -ac 1 stream-adpcm.s16
python3 - "$tmp/adpcm.flv" stream-adpcm.swf <<'PY'
import struct, sys
flv = open(sys.argv[1], 'rb').read()
at = struct.unpack('>I', flv[5:9])[0] + 4
blocks = []
while at + 11 <= len(flv):
    kind, size = flv[at], int.from_bytes(flv[at + 1:at + 4], 'big')
    data = flv[at + 11:at + 11 + size]
    if kind == 8:
        blocks.append(data[1:])  # after the FLV audio header byte: the ADPCM packet
    at += 11 + size + 4

def tag(code, data=b''):
    if len(data) < 63:
        return struct.pack('<H', code << 6 | len(data)) + data
    return struct.pack('<HI', code << 6 | 63, len(data)) + data

fmt = 1 << 4 | 2 << 2 | 2  # ADPCM, 22 kHz, 16 bit, mono
frames = len(blocks) + 2
# 4096 samples a block at 22050 Hz: 5.3828125 frames a second (8.8 fixed point: 5 + 98/256).
bits = '01111' + ''.join(format(v, '015b') for v in (0, 8000, 0, 6000))  # 400 by 300 pixels
bits += '0' * (-len(bits) % 8)
rect = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
body = rect + struct.pack('<HH', 5 << 8 | 98, frames)
body += tag(9, b'\x00\x00\x00') + tag(18, bytes([fmt & 0x0f, fmt]) + struct.pack('<H', 4096))
for b in blocks:
    body += tag(19, b) + tag(1)
body += tag(1) * 2 + tag(0)
open(sys.argv[2], 'wb').write(b'FWS\x08' + struct.pack('<I', 8 + len(body)) + body)
PY
ls -l

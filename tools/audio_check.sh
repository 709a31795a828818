#!/bin/sh
# Writes every synthesised game sound as a .wav file and prints sox statistics for each.
# Usage: tools/audio_check.sh [build dir] [output dir]
set -e
build=${1:-build-audio}
out=${2:-/tmp/tb_sounds}
TB_AUDIO_DUMP="$out" "$build/tests/test_platform_audio" \
    --gtest_filter=SoundBank.DumpsWaveFilesWhenAsked >/dev/null
for f in "$out"/*.wav; do
    printf '%-16s' "$(basename "$f" .wav)"
    sox "$f" -n stats 2>&1 | awk '/Pk lev dB|RMS lev dB|Length s/ {printf "  %s %s", $(NF-1) == "dB" ? $1 : $1, $NF}'
    echo
done
echo "wave files in $out (play with: play $out/music.wav)"

#!/bin/sh
# Renders every synthesised game sound to a .wav file with a spectrogram .png beside it and
# prints each clip's length, peak and RMS level (sox); then records ten seconds of a battle
# through the game binary (--record-audio) as battle_mix.wav: the player's tank idles,
# drives, is lined up behind an enemy and fires, with the music off.
# Usage: tools/render_sounds.sh [build dir] [output dir]
set -e
build=${1:-build}
out=${2:-/tmp/tb_sounds}
mkdir -p "$out"
TB_AUDIO_DUMP="$out" "$build/tests/test_platform_audio" \
    --gtest_filter=SoundBank.DumpsWaveFilesWhenAsked >/dev/null
if [ -x "$build/app/tankbattle" ]; then
    cat >"$out/battle_mix.json" <<'EOF'
{"seed": 5, "scene": "02GameScene", "tank": 11, "duration": 10, "prefs": {"Music": 0},
 "input": [{"at": 1.0, "key": "w", "down": true}, {"at": 5.0, "key": "w", "down": false},
           {"at": 5.5, "component": "GameManager", "call": "AimPlayerAt", "args": [1]},
           {"at": 7.5, "key": "space", "down": true}, {"at": 7.6, "key": "space", "down": false}]}
EOF
    "$build/app/tankbattle" --scenario "$out/battle_mix.json" --record-audio "$out/battle_mix.wav" \
        >/dev/null
fi
if ! command -v sox >/dev/null 2>&1; then
    echo "sox is not installed: wave files only, in $out" >&2
    exit 0
fi
printf '%-16s %8s %8s %8s\n' clip seconds "peak dB" "RMS dB"
for f in "$out"/*.wav; do
    name=$(basename "$f" .wav)
    sox "$f" -n spectrogram -x 800 -y 257 -z 90 -t "$name" -o "$out/$name.png"
    sox "$f" -n stats 2>&1 | awk -v n="$name" '
        /^Length s/ {len = $3} /^Pk lev dB/ {pk = $4} /^RMS lev dB/ {rms = $4}
        END {printf "%-16s %8.2f %8.1f %8.1f\n", n, len, pk, rms}'
done
echo "wave files and spectrograms in $out"

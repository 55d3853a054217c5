#!/bin/bash
# flashcheck on the show as the recorder records it: the main and logo scenes
# and the key modes pass; the ball scene fails at 30 and 60 frames per second
# as drawn and passes in the gentle mode, which changes no frame of a run
# without a large flash. Arguments: the recorder, flashcheck.
set -euo pipefail
capture=$1
flashcheck=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# name, want (0 pass, 1 fail), the recorder's options; the input is a .mkv
# unless the options write a PNG folder.
cases=(
    "main|0|--seconds 60"
    "logo as PNG frames|0|--scene logo --seconds 20 --png-dir $tmp/logo"
    "key modes at 60 fps|0|--seconds 70 --fps 60 --keys @12:G,@17:B,@22:W,@27:W,@30:Q,@33:W,@36:F,@40:4,@44:1,@48:8,@52:6"
    "ball at 30 fps|1|--scene ball --seconds 35"
    "ball at 60 fps|1|--scene ball --seconds 25 --fps 60 --keys 1:6"
    "ball at 30 fps, gentle|0|--gentle --scene ball --seconds 35"
    "ball at 60 fps, gentle|0|--gentle --scene ball --seconds 25 --fps 60 --keys 1:6"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name want options <<<"$row"
    read -r -a args <<<"$options"
    input=$tmp/run.mkv
    if [[ $options == *--png-dir* ]]; then
        input=$tmp/logo
        "$capture" --quiet "${args[@]}"
    else
        "$capture" --quiet "${args[@]}" --video "$input"
    fi
    status=0
    verdict=$("$flashcheck" --quiet "$input") || status=$?
    if [ "$status" != "$want" ]; then
        echo "FAIL: $name: status $status, want $want: $verdict"
        failures=$((failures + 1))
    else
        echo "ok: $name: $verdict"
    fi
    rm -rf "$input"
done

# The gentle mode shows every frame of start-up and the main scenes as drawn.
"$capture" --quiet --frames 4000 --keys 3500:6 --frame-hashes "$tmp/plain.txt"
"$capture" --quiet --gentle --frames 4000 --keys 3500:6 --frame-hashes "$tmp/gentle.txt"
if cmp -s "$tmp/plain.txt" "$tmp/gentle.txt"; then
    echo "ok: the gentle mode changes no frame of the main scenes"
else
    echo "FAIL: the gentle mode changed frames of the main scenes: $(diff "$tmp/plain.txt" "$tmp/gentle.txt" | head -n 2 | tr '\n' ' ')"
    failures=$((failures + 1))
fi

# What a person gets wrong: a bad option and a missing input say so with status 2.
for bad in "--fps 0 $tmp" "--nonsense $tmp" "$tmp/missing.mkv" "$tmp"; do
    read -r -a args <<<"$bad"
    status=0
    message=$("$flashcheck" "${args[@]}" 2>&1) || status=$?
    if [ "$status" != 2 ] || [[ $message != flashcheck:* ]]; then
        echo "FAIL: flashcheck $bad: status $status, '$message'"
        failures=$((failures + 1))
    fi
done
[ "$failures" = 0 ]

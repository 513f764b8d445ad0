#!/bin/bash
# Converts a set of PADS files with one build of PadsToZorp and keeps the outputs, so
# that two builds can be compared byte for byte:
#
#     scripts/pads-outputs.sh PADSTOZORP OUTDIR INPUT...    # INPUT: a .asc file or a folder of them
#     diff -r OUTDIR_A OUTDIR_B                               # nothing printed: the builds agree
#
# Each input is converted in a folder of its own under OUTDIR under its own name; the
# run's exit status goes to NAME.status. The lines that carry the time of the run (the
# design file's TIMESTAMP, the report's date and time) are blanked out.
set -u
if [ $# -lt 3 ]; then
    echo "usage: $0 PADSTOZORP OUTDIR INPUT..." >&2
    exit 1
fi
program=$(readlink -f "$1")
out=$2
shift 2
mkdir -p "$out"
inputs=()
for input in "$@"; do
    if [ -d "$input" ]; then
        for file in "$input"/*.asc; do [ -f "$file" ] && inputs+=("$file"); done
    else
        inputs+=("$input")
    fi
done
for input in "${inputs[@]}"; do
    name=$(basename "$input" .asc)
    dir="$out/$name"
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$input" "$dir/$name.asc"
    (cd "$dir" && "$program" "$name.asc" 2>"$name.stderr"; echo $? >"$name.status")
    rm -f "$dir/$name.asc"
    for file in "$dir/$name.pcb" "$dir/$name.log"; do
        [ -f "$file" ] && sed -i -e 's/^\(  (TIMESTAMP\) .*/\1 -)/' -e 's/^\(Date *:\).*/\1 -/' -e 's/^\(Time *:\).*/\1 -/' "$file"
    done
done
echo "${#inputs[@]} inputs converted into $out"

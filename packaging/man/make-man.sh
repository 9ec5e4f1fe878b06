#!/bin/sh
# Writes a program's manual page, gzip-compressed as Debian installs them, from its --help and
# --version through help2man, with the hand-written sections of an include file.
#   make-man.sh OUTPUT.1.gz PROGRAM INCLUDE.h2m COMMANDS(yes|no) [EMULATOR...]
# COMMANDS=yes adds a COMMANDS section made of each subcommand's own --help, so the page lists
# every option of every subcommand and follows the program when they change. EMULATOR runs the
# program where the build makes it for another processor.
set -eu
output=$1
program=$2
include=$3
commands=$4
shift 4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# help2man names the page after the file it runs: a wrapper of the program's own name runs it.
name=$(basename "$program")
mkdir "$work/bin"
{
    echo '#!/bin/sh'
    printf 'exec'
    for word in "$@" "$program"; do
        printf " '%s'" "$word"
    done
    echo ' "$@"'
} >"$work/bin/$name"
chmod +x "$work/bin/$name"
run="$work/bin/$name"

includes=""
if [ "$commands" = yes ]; then
    # The names listed under "Subcommands:" in the program's help, up to the next blank line.
    "$run" --help | sed -n '/^Subcommands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }' >"$work/names"
    [ -s "$work/names" ] || { echo "make-man.sh: $name --help lists no subcommands" >&2; exit 1; }
    {
        echo '[COMMANDS]'
        while read -r command; do
            echo ".SS $command"
            echo '.nf'
            # Backslashes, lines that roff would take for requests, and minus signs (which roff
            # would print as hyphens, breaking options copied from the page) are escaped.
            "$run" "$command" --help |
                sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^[.']/\\\\\&&/"
            echo '.fi'
        done <"$work/names"
    } >"$work/commands.h2m"
    includes="--include=$work/commands.h2m"
fi
# After the commands, so that they come before the hand-written sections that follow them.
includes="$includes --include=$include"

# shellcheck disable=SC2086 # $includes holds one or two separate options
help2man --no-info --section=1 $includes --output="$work/page.1" "$run"
gzip -9n -c "$work/page.1" >"$output"

#!/usr/bin/env bash
# varnolt-cli's options are written in four places besides its parser: its
# --help, the man page's synopsis, the bash completion and the table in
# docs/varnolt-cli.md. Each is read here as a list of "command option
# value|flag", the four must be the same list, and the parser must agree
# with every line of it: it takes each option in that command alone, wants
# a value where the line says value and refuses one where it says flag.
#
#   check-options.sh VARNOLT_CLI MAN_PAGE_IN COMPLETION DOCS
set -euo pipefail
cli=$1
man=$2
completion=$3
docs=$4
status=0
commands=(generate check find mask pseudonymize)

problem() {
    echo "check-options: $*" >&2
    status=1
}

# Reads a synopsis in the form "varnolt-cli COMMAND [--opt VALUE] [--flag]"
# from standard input, one command a line, and prints the list. An option
# followed by a word (a placeholder in capitals, or the one value a form
# of the command stands for, as "--type ubn") takes a value.
from_synopsis() {
    awk '{
        command = ""
        for (i = 1; i <= NF; i++) {
            if ($i == "varnolt-cli") { command = ($(i + 1) ~ /^-/ ? "" : $(i + 1)); continue }
            if (command == "" || $i !~ /^--[a-z-]+$/) continue
            print command, $i, ($(i + 1) ~ /^[A-Za-z]/ ? "value" : "flag")
        }
    }' | sort -u
}

# --help: the usage lines, each command's continuation lines joined to it.
help_list() {
    "$cli" --help | sed -n '1,/^$/p' | sed 's/^Usage://' |
        awk '/^ *varnolt-cli/ { if (line) print line; line = $0; next } { line = line " " $0 } END { print line }' |
        tr '[]|' '   ' | from_synopsis
}

# The man page: the synopsis section, a command to each stretch between .br
# lines, with the troff markup taken away.
man_list() {
    sed -n '/^\.SH SYNOPSIS/,/^\.SH DESCRIPTION/p' "$man" | sed '1d;$d' |
        sed 's/\\-/-/g; s/^\.[A-Z]* *//; s/"//g' |
        awk '/^br$/ { print line; line = ""; next } { line = line " " $0 } END { print line }' |
        tr '[]|' '   ' | from_synopsis
}

# The docs' table: its first cell names the command and the option, the
# second option of a cell such as "`generate --json`, `--csv`" the same command.
docs_list() {
    sed -n '/^## Every command and flag/,/^## /p' "$docs" | grep '^| `' | cut -d'|' -f2- |
        sed 's/\\|/ /g' | cut -d'|' -f1 | tr -d '`,' |
        awk '{ printf "varnolt-cli"; for (i = 1; i <= NF; i++) printf " %s", $i; print "" }' | from_synopsis
}

# The completion: each command's list of words, and the options after
# which it offers values (or nothing) rather than more options.
completion_list() {
    local valued command
    valued=$(sed -n '/case \$prev in/,/esac/p' "$completion" | grep -oE '^\s*--[a-z-]+( \| --?[a-z-]+)*\)' | grep -oE -- '--[a-z-]+' | sort -u)
    for command in "${commands[@]}"; do
        sed -n "/^ *$command)/,/;;/p" "$completion" | grep -oE -- "compgen -W '[^']*'" | grep -oE -- '--[a-z-]+' |
            while read -r option; do
                grep -qxF -- "$option" <<<"$valued" && echo "$command $option value" || echo "$command $option flag"
            done
    done | sort -u
}

help=$(help_list)
[ -n "$help" ] || { problem "no options read from --help"; exit 1; }
for source in man docs completion; do
    list=$("${source}_list")
    if [ "$list" != "$help" ]; then
        problem "$source and --help differ (< $source, > --help):"
        diff <(echo "$list") <(echo "$help") >&2 || true
    fi
done

# The parser, asked the way a user would, through the program itself. (Its
# messages are read whole: grep -q would end the pipe early.)
refusal() { # arguments...: what the program says on standard error, when it refuses them with status 2
    local err code=0
    err=$("$cli" "$@" 2>&1 >/dev/null </dev/null) || code=$?
    [ "$code" = 2 ] && echo "$err"
}
while read -r command option kind; do
    if [ "$kind" = value ]; then
        refusal "$command" "$option" | grep -F -- "$option needs a value" >/dev/null ||
            problem "$command $option: the parser does not want a value for it"
    else
        refusal "$command" "$option=x" | grep -F -- "$option takes no value" >/dev/null ||
            problem "$command $option: the parser does not take it as a flag"
    fi
    for other in "${commands[@]}"; do
        [ "$other" != "$command" ] || continue
        grep -qx "$other $option [a-z]*" <<<"$help" && continue
        refusal "$other" "$option" | grep -F -- "unknown option" >/dev/null ||
            problem "$other $option: the parser takes it, though only $command is documented with it"
    done
done <<<"$help"

[ "$status" = 0 ] && echo "check-options: --help, the man page, the completion and the docs name the same $(wc -l <<<"$help") options, and the parser agrees"
exit "$status"

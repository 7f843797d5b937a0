# Bash completion of inventario-lote: its commands and the options of each, read from the
# program's own help (the usage line that every command registers), so that a new command or
# option is completed without a change here. An option's value is completed from its usage:
# "--formato xlsx|csv|gpkg" offers those words, "--saida ARQUIVO" (a word in capitals) file
# and folder names; an option followed by no value word takes none.

# The lines "command<TAB>usage" of the help, read once per shell and program.
_inventario_lote_usages() {
    if [[ ${_inventario_lote_program-} != "$1" ]]; then
        _inventario_lote_program=$1
        _inventario_lote_cache=$("$1" --help 2>/dev/null |
            sed -n 's/^  \([a-z][a-z0-9_-]*\)\(.*\)$/\1\t\1\2/p')
    fi
}

_inventario_lote() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local program=${COMP_WORDS[0]}
    [[ $program == */* || -z $program ]] || program=$(type -P "$program" 2>/dev/null || echo "$program")
    _inventario_lote_usages "$program"
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        local names
        names=$(cut -f1 <<<"$_inventario_lote_cache")
        mapfile -t COMPREPLY < <(compgen -W "$names --help --version" -- "$cur")
        return 0
    fi
    local usage
    usage=$(awk -F'\t' -v c="${COMP_WORDS[1]}" '$1 == c { print $2 }' <<<"$_inventario_lote_cache")
    [[ -n $usage ]] || return 0
    local -a tokens
    read -r -a tokens <<<"${usage//[\[\]]/ }"
    # The value of the option just before the word being completed.
    if [[ $prev == --* ]]; then
        local i next
        for ((i = 0; i < ${#tokens[@]}; i++)); do
            [[ ${tokens[i]} == "$prev" ]] || continue
            next=${tokens[i + 1]-}
            if [[ -z $next || $next == --* || $next == "|" ]]; then
                break  # an option without a value
            elif [[ $next == *"|"* && $next != *[[:upper:]]* ]]; then
                mapfile -t COMPREPLY < <(compgen -W "${next//|/ }" -- "$cur")
                return 0
            else
                compopt -o filenames 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                return 0
            fi
        done
    fi
    if [[ $cur == -* ]]; then
        local options
        options=$(printf '%s\n' "${tokens[@]}" | grep -- '^--' | sort -u)
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return 0
    fi
    # Population folders, sheets, templates: names of files and folders.
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    return 0
}

complete -F _inventario_lote inventario-lote

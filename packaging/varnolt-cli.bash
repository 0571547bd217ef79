# bash completion for varnolt-cli                          -*- shell-script -*-

_varnolt_cli()
{
    local cur prev words cword
    _init_completion || return

    local command="" word
    for word in "${words[@]:1:cword-1}"; do
        case $word in
            generate | check)
                command=$word
                break
                ;;
        esac
    done

    case $prev in
        --count | --seed)
            return
            ;;
        --region)
            COMPREPLY=($(compgen -W 'any' -- "$cur"))
            return
            ;;
        --gender)
            COMPREPLY=($(compgen -W '1 2 any' -- "$cur"))
            return
            ;;
        --kind)
            COMPREPLY=($(compgen -W 'national resident' -- "$cur"))
            return
            ;;
    esac

    case $command in
        "")
            COMPREPLY=($(compgen -W 'generate check --help --version' -- "$cur"))
            ;;
        generate)
            COMPREPLY=($(compgen -W '--count --region --gender --kind --seed' -- "$cur"))
            ;;
        check)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '--json --csv' -- "$cur"))
            else
                _filedir
            fi
            ;;
    esac
} &&
    complete -F _varnolt_cli varnolt-cli

# ex: filetype=sh

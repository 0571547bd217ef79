# bash completion for varnolt-cli                          -*- shell-script -*-

_varnolt_cli()
{
    local cur prev words cword
    _init_completion || return

    local command="" word
    for word in "${words[@]:1:cword-1}"; do
        case $word in
            generate | check | identify | regions | find | mask | keygen | pseudonymize)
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
            COMPREPLY=($(compgen -W '1 2 male female any' -- "$cur"))
            return
            ;;
        --kind)
            COMPREPLY=($(compgen -W 'national resident' -- "$cur"))
            return
            ;;
        --category)
            COMPREPLY=($(compgen -W 'foreign_or_stateless national_without_household_registration hong_kong_or_macao mainland_china any' -- "$cur"))
            return
            ;;
        --column | --keep-first | --keep-last)
            return
            ;;
        --key | -o | --output)
            _filedir
            return
            ;;
        --keep)
            COMPREPLY=($(compgen -W 'region' -- "$cur"))
            return
            ;;
        --type)
            if [[ $command == check ]]; then
                COMPREPLY=($(compgen -W 'id ubn auto' -- "$cur"))
            else
                COMPREPLY=($(compgen -W 'id ubn' -- "$cur"))
            fi
            return
            ;;
        --delimiter)
            COMPREPLY=($(compgen -W 'tab , ";" "|"' -- "$cur"))
            return
            ;;
        --encoding)
            COMPREPLY=($(compgen -W 'utf-8 big5' -- "$cur"))
            return
            ;;
    esac

    case $command in
        "")
            COMPREPLY=($(compgen -W 'generate check identify regions find mask keygen pseudonymize --help --version' -- "$cur"))
            ;;
        generate)
            COMPREPLY=($(compgen -W '--count --type --region --gender --kind --category --old-rule --unique --seed --json --csv' -- "$cur"))
            ;;
        regions | identify) ;;
        check)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '--type --json --csv --bom --no-formula-guard --invalid-only --summary --duplicates --column --header --delimiter --encoding' -- "$cur"))
            else
                _filedir
            fi
            ;;
        find)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '--valid-only --json --csv --encoding' -- "$cur"))
            else
                _filedir
            fi
            ;;
        mask)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '--keep-first --keep-last --valid-only --column --header --delimiter --encoding -o' -- "$cur"))
            else
                _filedir
            fi
            ;;
        pseudonymize)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '--key --keep --reverse --valid-only --column --header --delimiter --encoding -o' -- "$cur"))
            else
                _filedir
            fi
            ;;
        keygen)
            _filedir
            ;;
    esac
} &&
    complete -F _varnolt_cli varnolt-cli

# ex: filetype=sh

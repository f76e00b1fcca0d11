# bash completion of vorpane-cli: the verbs, each verb's options, the values those options take,
# and file names everywhere else. Installed as bash-completion's completions/vorpane-cli; it needs
# nothing of bash-completion, but uses its _filedir when that is loaded.

_vorpane_cli_files() {
    if declare -F _filedir >/dev/null; then
        _filedir
    else
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$1")
    fi
}

_vorpane_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} j=$COMP_CWORD
    COMPREPLY=()
    # bash splits a word at colons (gdb:HOST:PORT, ADDR:WORD): such a word has nothing to offer.
    while ((j > 1)) && [[ ${COMP_WORDS[j]} == : || ${COMP_WORDS[j - 1]} == : ]]; do ((j--)); done
    ((j < COMP_CWORD)) && return
    local prev=${COMP_WORDS[COMP_CWORD - 1]}

    local verbs="dis asm list patch search headers refs diff scan snapshot symbols pointers cheats"
    if ((COMP_CWORD == 1)); then
        mapfile -t COMPREPLY < <(compgen -W "$verbs --help -h --version" -- "$cur")
        return
    fi
    local verb=${COMP_WORDS[1]} sub=
    case $verb in
    scan | cheats)
        if ((COMP_CWORD == 2)); then
            local subs="start next undo list codes"
            [[ $verb == cheats ]] && subs="list convert apply"
            mapfile -t COMPREPLY < <(compgen -W "$subs --help" -- "$cur")
            return
        fi
        sub=${COMP_WORDS[2]}
        ;;
    esac

    local modes="ps2-elf ps2-ram n64-rom n64-ram-le n64-ram-be n64-pj64 ps1-ram p2s duckstation pj64 m64p auto"
    local forms="text linker splat pcsx2 armips armips2 ghidra pj64"
    local values=
    case $prev in
    --mode | --other-mode) values=$modes ;;
    --cpu) values="r5900 r3000 r4300i" ;;
    --regs) values="517 518 519 520 dollar-lower dollar-upper upper numbered" ;;
    --file-type) values="raw elf n64rom" ;;
    --byte-order) values="le v64 be" ;;
    --cop2) values=full ;;
    --align) values=any ;;
    --kind) values="ref32 li16 slti16 addor16 and16 jump value32 masked" ;;
    --type) values="u8 u16 u32 s8 s16 s32 f32 bytes" ;;
    --cmp)
        values="eq ne gt lt between changed unchanged increased decreased increased-by decreased-by eq-first"
        ;;
    --symbols-format) values="auto $forms" ;;
    --to)
        case $verb in
        symbols) values=$forms ;;
        cheats) values="pnach raw duckstation libretro pj64 m64p" ;;
        *) return ;; # an address
        esac
        ;;
    --codes)
        case $verb in
        scan) values="ps2 ps1 n64 pnach" ;;
        pointers) values="pnach ps2 text" ;;
        *) values="ps2 ps1 n64 pnach text" ;;
        esac
        ;;
    --live)
        mapfile -t COMPREPLY < <(compgen -W "pine duckstation gdb:" -- "$cur")
        [[ ${COMPREPLY[*]} == gdb: ]] && compopt -o nospace 2>/dev/null
        return
        ;;
    # Numbers, addresses, names and titles: nothing to offer.
    --at | --from | --rows | --value | --value2 | --mask | --addr | --tolerance | --limit | --header-size | \
        --virtual-offset | --address-mask | --timeout | --target | --depth | --max-offset | --static | \
        --game | --cheat | --buttons | --seconds | --set | --asm)
        return
        ;;
    esac
    if [[ -n $values ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$values" -- "$cur")
        return
    fi

    if [[ $cur == -* ]]; then
        local mode="--mode --file-type --cpu --header-size --virtual-offset --address-mask --byte-order --regs --cop2"
        local image="$mode -o --symbols --symbols-format" live="--live --timeout" opts=
        case $verb in
        dis) opts="--cpu --regs --cop2" ;;
        asm) opts="--cpu --at --cop2 --" ;;
        list) opts="$image $live --from --rows --labels" ;;
        patch) opts="$image $live --set --asm --script --paste --at --apply-codes --cheat --codes --codes-out" ;;
        search) opts="$image $live --kind --value --mask" ;;
        headers) opts="$image $live" ;;
        refs) opts="$image $live --addr" ;;
        diff) opts="$image --codes" ;;
        snapshot) opts="$live --mode -o" ;;
        symbols)
            opts="$image --find-functions --to --names-from --other-mode --other-symbols --signatures --signatures-out"
            ;;
        pointers)
            opts="$mode $live --target --depth --max-offset --align --static --program --limit --codes --value -o"
            ;;
        scan)
            case $sub in
            start) opts="$mode $live --type --value --unknown --cmp --tolerance --from --to --align -o" ;;
            next) opts="$live --cmp --value --value2 --tolerance" ;;
            list) opts="--limit -o" ;;
            codes) opts="--value --codes --limit -o" ;;
            esac
            ;;
        cheats)
            case $sub in
            list) opts="--game" ;;
            convert) opts="--to --game -o" ;;
            apply) opts="$mode $live --cheat --buttons --seconds -o" ;;
            esac
            ;;
        *) return ;;
        esac
        mapfile -t COMPREPLY < <(compgen -W "$opts --help" -- "$cur")
        return
    fi
    _vorpane_cli_files "$cur"
}

complete -F _vorpane_cli vorpane-cli

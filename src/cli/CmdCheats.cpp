// cheats: named cheats in the emulators' files. list, convert between a console's forms, and
// apply: the console's engine once over a RAM image, or each refresh in a running game.
#include "cli/Verbs.h"

#include "core/codes/CheatEngine.h"
#include "core/codes/CheatList.h"
#include "core/files/ImageFiles.h"
#include "core/image/Edit.h"
#include "core/image/ImageState.h"
#include "core/image/AtomicWriter.h"
#include "core/image/WordImage.h"
#include "core/live/LiveBatch.h"
#include "core/live/LiveSource.h"
#include "isa/Processors.h"
#include "text/TextKit.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

CheatList ReadListOrFail(const std::string& path) {
    const std::string text = ReadTextInput(path, "cheat file");
    CheatList list;
    std::string error;
    if (!ReadCheatList(text, path == "-" ? "" : path, list, error)) throw Failure{InputName(path) + ": " + error};
    return list;
}

void Out(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
        throw Failure{"Unable to write to standard output."};
}

void NoteLines(const CheatEngine& e, size_t from) {
    for (size_t i = from; i < e.Notes().size(); ++i)
        std::fprintf(stderr, "%s\n", e.NoteText(e.Notes()[i]).c_str());
}

size_t NotRunLines(const CheatEngine& e) {
    size_t n = 0;
    for (const EngineNote& note : e.Notes())
        n += note.text.find("outside the RAM") == std::string::npos;
    return n;
}

int List(Args& args) {
    std::string file, game;
    bool haveGame = false;
    while (!args.empty()) {
        std::string a = args.take();
        if (a == "--game") {
            game = args.value(a);
            haveGame = true;
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError{"unknown option '" + a + "'"};
        } else if (!file.empty()) {
            throw UsageError{"only one FILE may be given ('" + a + "')"};
        } else {
            file = a;
        }
    }
    if (file.empty()) throw UsageError{"no FILE given"};
    const CheatList list = ReadListOrFail(file);
    std::string text;
    size_t shown = 0;
    for (const Cheat& c : list.cheats) {
        const CheatGame& g = list.games[c.game];
        if (!GameMatches(g, game)) continue;
        ++shown;
        size_t codes = 0;
        for (const std::string& line : c.codes)
            codes += !line.empty() && line[0] != ';' && line[0] != '#' && line.rfind("//", 0) != 0;
        text += (c.title.empty() ? "(untitled)" : c.title) + "\t" + (c.author.empty() ? "-" : c.author) + "\t" +
                std::to_string(codes) + "\t" + GameLabel(g) + "\n";
    }
    Out(text);
    std::fprintf(stderr, "%zu cheat%s, %s (%s)\n", shown, shown == 1 ? "" : "s", FormName(list.form),
                 ConsoleName(list.console()));
    if (haveGame && shown == 0) throw Failure{"no cheat in " + InputName(file) + " is for the game " + game};
    return 0;
}

int Convert(Args& args) {
    std::string file, game, out, to;
    while (!args.empty()) {
        std::string a = args.take();
        if (a == "--game")
            game = args.value(a);
        else if (a == "--to")
            to = args.value(a);
        else if (a == "-o")
            out = args.value(a);
        else if (a.size() > 1 && a[0] == '-')
            throw UsageError{"unknown option '" + a + "'"};
        else if (!file.empty())
            throw UsageError{"only one FILE may be given ('" + a + "')"};
        else
            file = a;
    }
    if (file.empty()) throw UsageError{"no FILE given"};
    if (to.empty()) throw UsageError{"convert needs --to pnach|raw|duckstation|libretro|pj64|m64p"};
    if (out.empty()) throw UsageError{"convert needs -o OUT"};
    std::optional<CheatForm> form = FormFromWord(to);
    if (!form) throw UsageError{"unknown form '" + to + "' (pnach, raw, duckstation, libretro, pj64 or m64p)"};
    RequireNotInput(out, {file});
    CheatList list = ReadListOrFail(file);
    if (ConsoleOf(*form) != list.console())
        throw UsageError{std::string("a conversion stays within a console: ") + InputName(file) + " holds " +
                         ConsoleName(list.console()) + " cheats (" + FormName(list.form) + "), " + FormName(*form) +
                         " is for the " + ConsoleName(ConsoleOf(*form))};
    if (!game.empty()) {
        std::vector<Cheat> kept;
        std::vector<size_t> cheatMap(list.cheats.size(), SIZE_MAX);
        for (size_t i = 0; i < list.cheats.size(); ++i)
            if (GameMatches(list.games[list.cheats[i].game], game)) {
                cheatMap[i] = kept.size();
                kept.push_back(std::move(list.cheats[i]));
            }
        if (kept.empty()) throw Failure{"no cheat in " + InputName(file) + " is for the game " + game};
        list.cheats = std::move(kept);
        // The games without cheats are left out of the conversion.
        std::vector<CheatGame> games;
        std::vector<size_t> gameMap(list.games.size(), SIZE_MAX);
        for (Cheat& c : list.cheats) {
            if (gameMap[c.game] == SIZE_MAX) {
                gameMap[c.game] = games.size();
                games.push_back(list.games[c.game]);
            }
            c.game = gameMap[c.game];
        }
        list.games = std::move(games);
        // The pieces read point into the old numbering: keep those of what was kept, each run of
        // other lines going with the game or cheat before it (the file's head with the file).
        std::vector<CheatList::Piece> pieces;
        bool keep = true;
        for (CheatList::Piece& piece : list.pieces) {
            if (piece.kind != CheatList::Piece::Text) {
                const std::vector<size_t>& map = piece.kind == CheatList::Piece::Game ? gameMap : cheatMap;
                keep = piece.index < map.size() && map[piece.index] != SIZE_MAX;
                if (keep) piece.index = map[piece.index];
            }
            if (keep) pieces.push_back(std::move(piece));
        }
        list.pieces = std::move(pieces);
    }
    std::vector<std::string> lost;
    const std::string text = WriteCheatList(list, *form, &lost);
    for (const std::string& l : lost)
        std::fprintf(stderr, "%s\n", l.c_str());
    WriteExport(out, "SaveFile", [&](AtomicWriter& w) { w.Put(text.data(), text.size()); });
    std::fprintf(stderr, "%zu cheat%s written in %s\n", list.cheats.size(), list.cheats.size() == 1 ? "" : "s",
                 FormName(*form));
    for (const CheatGame& g : list.games)
        if (std::string name = CheatFileName(g, *form); !name.empty() && out != "-" &&
                                                         out.substr(out.find_last_of('/') + 1) != name)
            std::fprintf(stderr, "the emulator looks for this game's cheats in %s\n", name.c_str());
    return 0;
}

// The cheats apply runs: those named, else those the file marks enabled.
std::vector<size_t> Chosen(const CheatList& list, const std::vector<std::string>& names, const std::string& game,
                           const std::string& file) {
    std::vector<size_t> which;
    std::string error;
    if (!names.empty()) {
        if (!SelectCheats(list, names, game, which, error)) throw Failure{error};
        return which;
    }
    std::string titles;
    for (size_t i = 0; i < list.cheats.size(); ++i) {
        if (!GameMatches(list.games[list.cheats[i].game], game)) continue;
        if (list.cheats[i].enabled) which.push_back(i);
        titles += "  " + list.cheats[i].title + "\n";
    }
    if (which.empty())
        throw Failure{"no cheat in " + InputName(file) + " is enabled; name them with --cheat:\n" +
                      (titles.empty() ? std::string("  (none)\n") : titles)};
    return which;
}

int Apply(Args& args) {
    std::string file, image, out, game, buttons;
    std::vector<std::string> names;
    ModeChoice mode;
    int seconds = -1;
    while (!args.empty()) {
        std::string a = args.take();
        if (TakeModeOption(a, args, mode) || TakeLiveOption(a, args, mode)) continue;
        if (a == "--cheat") {
            if (args.empty()) throw UsageError{"--cheat needs a title"};
            names.push_back(args.take());
        } else if (a == "--buttons") {
            buttons = args.value(a);
        } else if (a == "--game") {
            game = args.value(a);
        } else if (a == "-o") {
            out = args.value(a);
        } else if (a == "--seconds") {
            const std::string v = args.value(a);
            const bool digits = !v.empty() && v.size() <= 5 && v.find_first_not_of("0123456789") == std::string::npos;
            if (!digits || std::stoi(v) < 1 || std::stoi(v) > 86400)
                throw UsageError{"--seconds is a whole number of seconds from 1 to 86400: '" + v + "'"};
            seconds = std::stoi(v);
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError{"unknown option '" + a + "'"};
        } else if (file.empty()) {
            file = a;
        } else if (image.empty()) {
            image = a;
        } else {
            throw UsageError{"only FILE and one IMAGE may be given ('" + a + "')"};
        }
    }
    if (file.empty()) throw UsageError{"no FILE given"};
    const bool live = !mode.live.empty();
    CheckLiveChoice(mode, !image.empty());
    if (live && seconds < 0) throw UsageError{"--live needs --seconds N"};
    if (!live && seconds >= 0) throw UsageError{"--seconds is for --live"};
    if (!live) {
        if (!mode.haveMode) throw UsageError{"--mode is required"};
        if (image.empty()) throw UsageError{"no IMAGE given"};
        if (out.empty()) throw UsageError{"apply over an image needs -o OUT"};
        RequireNotInput(out, {file, image});
    } else if (!out.empty()) {
        throw UsageError{"-o is for an image; a running game is changed in place"};
    }

    CheatList list = ReadListOrFail(file);
    uint32_t held = 0;
    std::string error;
    if (!buttons.empty() && !CheatButtons(list.console(), buttons, held, error)) throw UsageError{error};
    const std::vector<size_t> which = Chosen(list, names, game, file);
    auto engine = CheatEngine::For(list.form);
    engine->Load(list, which);
    EngineRun run;
    run.buttons = held;

    VerbState vs;
    if (!live) {
        mode.Apply(vs, image);
        LoadImageOrFail(vs, image, mode);
        ImageState& Image = vs.image;
        run.boot = true; // one pass over an image: the boot-time codes too
        std::vector<WordWrite> writes;
        if (!RunCheatsOnImage(*engine, Image, run, writes, error)) throw Failure{error};
        NoteLines(*engine, 0);
        CommitWords(Image, writes.data(), writes.size());
        const ModeRecord& m = vs.mode();
        AtomicWriter w;
        const bool toStdout = out == "-";
        if (toStdout) {
            WriteExport("-", "SaveFile", [&](AtomicWriter& t) {
                RunCore("Unable to write file (SaveFile,2).", [&] { return WriteImageFile(t, Image, m.HeaderSize); });
            });
        } else {
            if (!w.Create(out)) throw Failure{CreateFailure("SaveFile", out)};
            RunCore("Unable to write file (SaveFile,2).", [&] { return WriteImageFile(w, Image, m.HeaderSize); });
            if (!w.Commit()) throw Failure{"Unable to write file (SaveFile,2)."};
        }
        std::fprintf(stderr, "%zu word%s changed by %zu cheat%s, %zu line%s not run\n", writes.size(),
                     writes.size() == 1 ? "" : "s", engine->Count(), engine->Count() == 1 ? "" : "s",
                     NotRunLines(*engine), NotRunLines(*engine) == 1 ? "" : "s");
        return 0;
    }

    LiveTarget target;
    ParseLiveTarget(mode.live, target, error);
    if (target.kind == LiveTarget::Gdb) mode.Apply(vs);
    LiveOptions opt;
    opt.timeoutMs = mode.liveTimeoutMs;
    auto source = OpenLive(target, vs.mode(), opt, error);
    if (!source) throw Failure{error};
    const uint8_t cpu = ProcessorOf(source->Mode().Language);
    const uint8_t want = list.console() == CheatConsole::Ps2 ? CPU_R5900
                         : list.console() == CheatConsole::Ps1 ? CPU_R3000
                                                               : CPU_R4300;
    if (cpu != want)
        throw Failure{std::string("these are ") + ConsoleName(list.console()) + " cheats; the game at " + mode.live +
                      " is not a " + ConsoleName(list.console()) + " game"};
    NoteLines(*engine, 0);
    const size_t noted = engine->Notes().size();
    LiveBatch batch(*source);
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::microseconds(1000000 / 60);
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    uint64_t refreshes = 0, requests = 0;
    auto refresh = [&](bool off) {
        if (!batch.Begin(error)) throw Failure{"Unable to read the game's RAM: " + error};
        if (off)
            for (size_t k = 0; k < engine->Count(); ++k)
                engine->SetEnabled(k, false, batch);
        engine->Run(batch, run);
        if (!batch.Flush(error)) throw Failure{"Unable to write into the game: " + error};
        if (!batch.Failed().empty()) throw Failure{"Unable to read the game's RAM: " + batch.Failed()};
        requests += batch.Requests();
        ++refreshes;
    };
    for (auto next = Clock::now(); Clock::now() < end; next += frame) {
        refresh(false);
        std::this_thread::sleep_until(std::min(next + frame, end));
    }
    size_t words = 0;
    for (size_t k = 0; k < engine->Count(); ++k)
        words += engine->Held(k).size();
    refresh(true); // switched off: the engine puts back what its emulator puts back
    NoteLines(*engine, noted);
    std::fprintf(stderr, "%llu refreshes, %llu requests, %zu word%s held by %zu cheat%s, %zu line%s not run\n",
                 (unsigned long long)refreshes, (unsigned long long)requests, words, words == 1 ? "" : "s",
                 engine->Count(), engine->Count() == 1 ? "" : "s", NotRunLines(*engine),
                 NotRunLines(*engine) == 1 ? "" : "s");
    return 0;
}

int Run(Args& args) {
    if (args.empty()) throw UsageError{"cheats needs list, convert or apply"};
    const std::string sub = args.take();
    if (sub == "list") return List(args);
    if (sub == "convert") return Convert(args);
    if (sub == "apply") return Apply(args);
    throw UsageError{"unknown cheats command '" + sub + "' (list, convert or apply)"};
}

} // namespace

const Verb kVerbCheats = {
    "cheats",
    "vorpane-cli cheats list FILE [--game ID]\n"
    "vorpane-cli cheats convert FILE --to pnach|raw|duckstation|libretro|pj64|m64p [--game ID] -o OUT\n"
    "vorpane-cli cheats apply FILE [--cheat TITLE]... [--buttons NAMES] [--game ID] (--mode MODE [overrides] IMAGE\n"
    "                         -o OUT | --live pine[:SLOT]|duckstation[:PID]|gdb:HOST:PORT --seconds N)\n"
    "  Named cheats in the emulators' files: PCSX2 pnach, raw PS2 lists (\"Title\" then codes), DuckStation's\n"
    "  cheat files (its current form, the bracketed form, the libretro form), Project64's and Mupen64Plus's\n"
    "  databases. The form is read from the file. list: one cheat a line, TITLE<TAB>AUTHOR<TAB>CODES<TAB>GAME.\n"
    "  convert: to another form of the same console, comment lines as the target's comments where it\n"
    "  has them, naming on standard error what the target cannot carry (fields, comments, lines that\n"
    "  hold no cheat). apply: runs the console's engine as its emulator does (PCSX2's, DuckStation's\n"
    "  GameShark engine, Mupen64Plus's): once over a RAM image (boot-time codes included) saved to OUT,\n"
    "  or each refresh for N seconds in a running game, switched off at the end. Without --cheat the\n"
    "  cheats the file marks enabled run. --cheat takes a title (with its folder), TITLE#N for the Nth\n"
    "  of one title, or CheatN (the Nth cheat, from 0). --game ID: a serial, a PS2 CRC, an N64\n"
    "  CRC1-CRC2[-C:XX] or a name. --buttons: the buttons held, PS1 Select L3 R3 Start Up Right Down\n"
    "  Left L2 R2 L1 R1 Triangle Circle Cross Square, N64 gs (the GameShark button), joined by '+'\n"
    "  or ','.\n",
    Run};

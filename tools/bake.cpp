// zuva_bake: bakes the asset pack from the catalogue, or draws a contact sheet of it.
//
//   zuva_bake --catalogue FILE --out DIR --cache DIR [--jobs N] [--stamp FILE]
//   zuva_bake --catalogue FILE --out DIR --sheet FILE.png [--only PREFIX]
//   zuva_bake --icons DIR                the desktop's icons of the game, under DIR/hicolor
//   zuva_bake --measure FILE.mp3...      the integrated loudness and true peak of each file
#include "atlas.hpp"
#include "catalogue.hpp"
#include "icons.hpp"
#include "paint.hpp"
#include "particles.hpp"
#include "pictures.hpp"
#include "sounds.hpp"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <thread>

namespace fs = std::filesystem;
using namespace zuva::bake;

namespace {

// What the command line asked for. An empty string means the option was not given, and main and
// parse choose the mode by that.
struct Options {
    std::string catalogue, out, cache, sheet, only, stamp, icons;
    std::string emojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    std::string textFont = "/usr/share/fonts/truetype/andika/Andika-Bold.ttf";
    // Zero or less lets parse choose the number from the machine.
    int jobs = 0;
};

// Exits with 2, so that a wrong command line can be told from a failed bake, which exits with 1.
[[noreturn]] void usage(const std::string& why) {
    std::cerr << "zuva_bake: " << why << "\n"
              << "usage: zuva_bake --catalogue FILE --out DIR --cache DIR [--jobs N] [--stamp FILE]\n"
              << "       zuva_bake --catalogue FILE --out DIR --sheet FILE.png [--only PREFIX]\n"
              << "       zuva_bake --icons DIR\n"
              << "       [--emoji-font FILE] [--text-font FILE]\n";
    std::exit(2);
}

// Reads the options from left to right, a repeated one replacing the earlier value, and then
// checks that the chosen mode has what it needs. Only a baking or sheet run gets past the checks
// at the end, so only there is `jobs` sure to be above 0.
Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the word after the option and moves `i` onto it, so that the loop does not read
        // the value as an option. The next word is taken whatever it looks like, even when it
        // starts with dashes.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--catalogue") o.catalogue = value();
        else if (a == "--out") o.out = value();
        else if (a == "--cache") o.cache = value();
        else if (a == "--sheet") o.sheet = value();
        else if (a == "--only") o.only = value();
        else if (a == "--stamp") o.stamp = value();
        else if (a == "--icons") o.icons = value();
        else if (a == "--jobs") o.jobs = std::stoi(value());
        else if (a == "--emoji-font") o.emojiFont = value();
        else if (a == "--text-font") o.textFont = value();
        else usage("unknown option " + a);
    }
    // Icons need neither catalogue nor output folder, so this must return before those are asked
    // for.
    if (!o.icons.empty()) return o;
    if (o.catalogue.empty() || o.out.empty()) usage("--catalogue and --out are needed");
    // A contact sheet only shows pictures already in the output folder, so it needs no cache.
    if (o.sheet.empty() && o.cache.empty()) usage("--cache is needed to bake");
    // hardware_concurrency may answer 0 when it cannot tell; the floor of 2 covers that and a
    // single core, while 8 threads give 8 jobs.
    if (o.jobs <= 0) o.jobs = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    return o;
}

// The font cut down, in place, to the glyphs the game writes (tools/subset-font.py).
void cutFont(const std::string& path) {
    // The quotes keep a path with spaces together as one word for the shell.
    const std::string command = std::string("'") + ZUVA_FONT_PYTHON + "' '" + ZUVA_FONT_SUBSET + "' '" + path + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error(path + ": the font could not be cut down (fontTools)");
}

// Written word for word into the asset whose recipe is "credits". Nothing in it follows the
// options or the catalogue, so a change of font, voice or tool has to be made here as well.
const char* kCredits = R"(Zuva asset pack: sources and licences
=====================================

Every file in this folder was made at build time by the project's own baker (tools/) from the
free sources below. The project's own drawings, sounds and music are under the project's licence.

Fonts
- CooperBlackStd.ttf is Andika Bold (Andika-Bold.ttf, Debian package fonts-sil-andika), a typeface
  designed by SIL International for children learning to read, cut down by the build (fontTools'
  subsetter) to the printable ASCII letters, digits and signs the game writes. It is shipped under
  this file name only because the game asks for the font by that name; it is Andika, not any other
  font. As the licence asks of a modified font, the cut face does not go by the Reserved Font
  Names: it is named "Zuva Letters" inside, its copyright and licence lines kept.
  Licence: SIL Open Font License 1.1. Copyright SIL International.
- Letters, numbers and words in the pictures are drawn with the same Andika Bold.

Pictures
- Objects, animals, most body parts and some decorations are colour glyphs of Noto Color Emoji
  (Debian package fonts-noto-color-emoji), scaled and composed by the baker.
  Licence: SIL Open Font License 1.1. Copyright Google LLC.
- Shapes, buttons, cards, backgrounds, scenery, the laptop, the children, the tree, the particle
  textures, the xylophone and the lips, nail, head and feet pictures are drawn by the baker with
  cairo.

Speech
- Spoken words are synthesised by the Festival Speech Synthesis System (Debian package festival;
  University of Edinburgh, free software licence without restriction on use of its output) with the
  HTS voice cmu_us_slt_arctic_hts (Debian package festvox-us-slt-hts; voice data from the CMU
  ARCTIC database, Carnegie Mellon University, free to use and redistribute; HTS models by the HTS
  working group under a BSD-style licence). Where festival is missing, flite's slt voice (Debian
  package flite; Carnegie Mellon University, BSD-style licence) speaks instead.
- The voices are resampled with SoX, trimmed and levelled by the baker (loudness measured with
  libebur128, Debian package libebur128-1, MIT licence) and encoded with LAME.

Effects and music
- The button sounds, sparkle, whoosh and failure sounds are synthesised by the project with SoX
  (Debian package sox; the tool is GPL/LGPL, the sounds it makes are the project's own).
- The background music is composed and synthesised by the project's baker.
- MP3 encoding by LAME (Debian package lame, LGPL).
)";

// Makes one asset; whatever goes wrong comes out naming the catalogue line that asks for it.
template <typename Make>
void named(const Catalogue& cat, const Asset& a, Make&& make) {
    // The prefix is "source:line: name: ", in front of the original message. Other exception types
    // come out as runtime_error, which main prints.
    try {
        make();
    } catch (const std::exception& e) {
        throw std::runtime_error(cat.source + ":" + std::to_string(a.rule->line) + ": " + a.name + ": " + e.what());
    }
}

// A whole number of a catalogue field, or its default; an error says which field.
int wholeField(const Asset& a, const char* key, const char* otherwise) {
    // The whole text has to be digits of a number above 0: "96" passes, while "96.5", "96 " and an
    // empty value leave characters unread or fail to parse, and throw.
    const std::string text = a.rule->get(key, otherwise);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0)
        throw std::runtime_error(std::string(key) + " is not a whole number above 0: '" + text + "'");
    return value;
}

// Bakes the whole pack in a fixed order: the list of voices, the sound requests, then sounds on
// another thread while this one makes the other files, then the atlases, and last the wait for the
// sounds. The catalogue must have passed check(), since fields are read here without a second
// look.
void bakeAll(const Options& o, const Catalogue& cat) {
    const auto t0 = std::chrono::steady_clock::now();
    fs::create_directories(o.out);
    fs::create_directories(o.cache);
    // Each asset points at its rule and set entry inside `cat`, so `cat` must outlive this list.
    const auto assets = cat.expand();

    std::vector<SoundRequest> sounds;
    // The voices, one a line: the game's mixer plays them at the parent's voice volume and the
    // other sounds at the effects' volume.
    std::ofstream voices(o.out + "/voices.txt", std::ios::binary);
    for (const auto& a : assets)
        if (a.kind() == "mp3" && a.rule->recipe == "speech") voices << a.name << "\n";
    // The flush brings out a write error that buffering would otherwise hide until the stream is
    // destroyed.
    if (!voices.flush()) throw std::runtime_error("cannot write " + o.out + "/voices.txt");
    voices.close();
    for (const auto& a : assets) {
        if (a.kind() != "mp3") continue;
        named(cat, a, [&] {
            // Starts as speech; the effect and music branches below change the kind.
            SoundRequest r{SoundRequest::Kind::Speech, {}, o.out + "/" + a.name, 96, 64, {}, {}};
            // The sound is made later, outside this call of named(), so the request carries the
            // same line and name for its own errors.
            r.where = cat.source + ":" + std::to_string(a.rule->line) + ": " + a.name;
            r.loudness.lufs = std::stod(a.rule->get("loudness"));  // checked with the catalogue
            // An asset tied to a set speaks its entry's "say"; one without a set speaks the rule's
            // own. check() has made sure that the one used is not empty.
            if (a.rule->recipe == "speech") {
                r.text = a.entry ? a.entry->get("say") : a.rule->get("say");
            } else if (a.rule->recipe == "effect") {
                r.kind = SoundRequest::Kind::Effect;
                r.text = a.rule->get("sound");
            } else if (a.rule->recipe == "music") {
                r.kind = SoundRequest::Kind::Music;
                r.text = "music";
                r.bpm = wholeField(a, "bpm", "96");
                r.beats = wholeField(a, "beats", "64");
            } else {
                throw std::runtime_error("unknown sound recipe " + a.rule->recipe);
            }
            sounds.push_back(r);
        });
    }
    // Sounds run their own processes; the pictures are drawn here meanwhile.
    auto soundJob = std::async(std::launch::async, [&] { return bakeSounds(sounds, o.cache, o.jobs); });

    // The sound thread holds references to `sounds` and `o`, so neither may change until
    // soundJob.get() returns. If a picture throws first, the future's destructor waits for the
    // thread before `sounds` goes away, so a failed run may end only after the sounds have
    // finished.
    Emoji emoji(o.emojiFont);
    TextFont text(o.textFont);
    Fonts fonts{emoji, text};
    int pictures = 0;
    for (const auto& a : assets) {
        const std::string path = o.out + "/" + a.name;
        const auto kind = a.kind();
        named(cat, a, [&] {
            // The extension decides first and the recipe only after it: "credits" is reached by a
            // file that is not png, plist or ttf. An mp3 matches no branch and is left to the
            // sound job, while any other kind is an error.
            if (kind == "png") {
                bakePicture(a, path, fonts);
                ++pictures;
            } else if (kind == "plist") {
                writeParticles(a.rule->get("preset"), a.rule->get("texture"), path);
            } else if (kind == "ttf") {
                // The source is looked up in the folder of the text font, so --text-font moves
                // this lookup as well. Overwriting is needed because copy_file fails on an
                // existing target, and a second bake would find one. The cut below then changes
                // the copy and not the installed font.
                fs::copy_file(fs::path(o.textFont).parent_path() / a.rule->get("source"), path,
                              fs::copy_options::overwrite_existing);
                cutFont(path);
            } else if (a.rule->recipe == "credits") {
                std::ofstream(path) << kCredits;
            } else if (kind != "mp3") {
                throw std::runtime_error("no recipe for this kind of file");
            }
        });
    }
    // The atlases are made from the baked files, so that a picture and its region hold the same pixels.
    const int atlases = bakeAtlases(cat, o.out);
    // Taken after the atlases, so the time printed for pictures includes them.
    const auto tp = std::chrono::steady_clock::now();
    // Waits for the sounds and rethrows here whatever failed on their thread. Without it a failed
    // sound would go unnoticed and the stamp would still be written.
    const SoundReport report = soundJob.get();
    const auto t1 = std::chrono::steady_clock::now();
    // Both times count from t0 and overlap: pictures in 20 s and sounds in 30 s mean a run of 30
    // s, not 50. The second is never the smaller, as it ends after the pictures too.
    auto secs = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
    std::cout << "zuva_bake: " << assets.size() << " files into " << o.out << ": " << pictures << " pictures and " << atlases << " atlases in "
              << secs(t0, tp) << " s; " << sounds.size() << " sounds (" << report.synthesised << " spoken by "
              << report.voice << ", " << report.encoded << " encoded) in " << secs(t0, t1) << " s\n";
    // Comes last, so that a run that threw anywhere above leaves the stamp untouched and a build
    // can take it as the mark of a finished pack.
    if (!o.stamp.empty()) std::ofstream(o.stamp) << "baked\n";
}

// One PNG with every picture and its name under it, for a person to look over.
void contactSheet(const Options& o, const Catalogue& cat) {
    // A picture is taken when its name starts with the --only prefix; without that option every
    // picture is.
    std::vector<Asset> pictures;
    for (const auto& a : cat.expand())
        if (a.kind() == "png" && a.name.rfind(o.only, 0) == 0) pictures.push_back(a);
    // At most 12 columns, and at least 1 so that the divisions below never divide by zero. The
    // rows round up: 25 pictures give 12 columns and (25 + 11) / 12 = 3 rows, a sheet of 2400 by
    // 678 pixels.
    const int cell = 200, label = 26, cols = std::min<int>(12, std::max<int>(1, static_cast<int>(pictures.size())));
    const int rows = (static_cast<int>(pictures.size()) + cols - 1) / cols;
    Canvas sheet(cols * cell, rows * (cell + label));
    TextFont text(o.textFont);
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
    cairo_paint(cr);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // Picture 13 falls in column 1 of row 1, with its corner at (200, 226).
        const double x = static_cast<double>(i % cols) * cell, y = static_cast<double>(i / cols) * (cell + label);
        // A checkerboard shows where a picture is transparent.
        for (int cy = 0; cy < cell; cy += 10)
            for (int cx = 0; cx < cell; cx += 10)
                if ((cx / 10 + cy / 10) % 2) cairo_rectangle(cr, x + cx, y + cy, 10, 10);
        // The loops above only gathered squares into one path; this colours them all in a single
        // fill.
        cairo_set_source_rgb(cr, 0.82, 0.82, 0.82);
        cairo_fill(cr);
        const std::string path = o.out + "/" + pictures[i].name;
        // For a missing or broken file cairo gives back a surface in an error state, not null.
        // That is why the status is tested and why the destroy below suits both cases.
        cairo_surface_t* img = cairo_image_surface_create_from_png(path.c_str());
        if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
            const double w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
            // Shrinks to fit 192 pixels, which leaves a margin of 4, but never enlarges. A picture
            // of 400 by 100 gets 0.48, becomes 192 by 48 and is placed 4 across and 76 down in its
            // cell.
            const double k = std::min(1.0, std::min((cell - 8) / w, (cell - 8) / h));
            // The shift and scale must be undone before the label and the next cell, which count
            // in sheet pixels.
            cairo_save(cr);
            cairo_translate(cr, x + (cell - w * k) / 2, y + (cell - h * k) / 2);
            cairo_scale(cr, k, k);
            cairo_set_source_surface(cr, img, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        } else {
            drawText(cr, text, "MISSING", x + cell / 2.0, y + cell / 2.0, {30, {0.9, 0, 0}, {1, 1, 1}, 0, false, 0});
        }
        cairo_surface_destroy(img);
        drawText(cr, text, pictures[i].name, x + cell / 2.0, y + cell + label / 2.0,
                 {14, {0.1, 0.1, 0.2}, {1, 1, 1}, 0, false, cell - 6.0});
    }
    sheet.save(o.sheet);
    std::cout << "zuva_bake: contact sheet of " << pictures.size() << " pictures in " << o.sheet << "\n";
}

} // namespace

// Prints each sound's loudness, for a person comparing packs.
int measureFiles(int argc, char** argv) {
    // Starts at 2 because argv[1] is --measure itself.
    for (int i = 2; i < argc; ++i) {
        // The process id keeps runs at the same time from sharing the scratch name; the files of
        // one run use it one after another.
        const Loudness l = measure(decodeMp3(argv[i], "/tmp/zuva_measure_" + std::to_string(getpid()) + ".wav"));
        std::printf("%7.2f LUFS %6.2f dBTP  %s\n", l.lufs, l.dbtp, argv[i]);
    }
    return 0;
}

// Exits with 0 when done, 1 when the catalogue or the work fails, and 2 from usage(). --measure is
// handled before parse, which would reject its bare file names as unknown options.
int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--measure") return measureFiles(argc, argv);
    const Options o = parse(argc, argv);
    try {
        if (!o.icons.empty()) {
            bakeIcons(o.icons, "zuva", TextFont(o.textFont));
            return 0;
        }
        const Catalogue cat = loadCatalogue(o.catalogue);
        const auto problems = cat.check();
        // Every problem is printed, so that one run shows them all, and nothing is drawn or
        // written while any remains. bakeAll counts on this, for example when it turns "loudness"
        // into a number.
        if (!problems.empty()) {
            for (const auto& p : problems) std::cerr << "zuva_bake: " << p << "\n";
            return 1;
        }
        // --sheet wins when --cache is given too.
        if (!o.sheet.empty())
            contactSheet(o, cat);
        else
            bakeAll(o, cat);
    } catch (const std::exception& e) {
        std::cerr << "zuva_bake: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

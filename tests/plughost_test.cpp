// SPDX-License-Identifier: MIT
// plughost as people run it: the real executable against the real plug-ins and the samples.
#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <cstddef>
#include <sstream>

#include "decode_path_names.h"
#include "known_plugins.h"
#include "plughost_fixture.h"
#include "process_block.h"

namespace {

using namespace plughost_fixture;

// Works out in the test itself, through reference_triplets, which colours the sample palette
// holds, so that the palette and render tests compare plughost with a value that the run under
// test did not produce. The result is three bytes a colour; the 48 bytes that the palette test
// asserts stand for 16 entries.
bytes sample_palette_triplets() {
    const bytes words = read_bytes(samples + "/palette_word12.bin");
    // An entry is 2 bytes, so the file's size is halved to get the number of entries, and an odd
    // last byte would be dropped. The lookup is dereferenced at once, so the name given here has
    // to be one that find_known_plugin finds.
    return reference_triplets(*find_known_plugin("colormap_word12"), words.data(), words.size() / 2);
}

// Rebuilds the whole listing from known_plugins and compares it with what the command printed. A
// plug-in added to that table is expected in the listing without a change here, and an installed
// plug-in that the table lacks makes the comparison fail.
TEST_F(plughost_test, list_shows_each_plugin_with_kind_entry_size_and_description) {
    const run_result result = run({"list"});
    // An assertion rather than an expectation: when the run itself failed, comparing its output
    // line by line would only bury the cause, which result shows.
    ASSERT_EQ(result.status, 0) << result;
    std::vector<std::string> lines;
    for (const known_plugin &plugin : known_plugins) {
        const bool palette = plugin.kind == plugin_kind::palette;
        // The columns before the description take 40 characters (20, 8 and 9 wide, with a space
        // after each), so 86 are left for the description and its line end. snprintf cuts what is
        // longer, and the expected line would then lack its line end.
        char line[128];
        // Palette plug-ins show their entry size and picture plug-ins a dash, as they have no
        // entries. The temporary string behind c_str() lives until the end of the whole call, so
        // snprintf may still read it.
        std::snprintf(line, sizeof line, "%-20s %-8s %-9s %s\n", plugin.name, palette ? "palette" : "picture",
                      palette ? (std::to_string(plugin.entry_size) + " bytes").c_str() : "-", plugin.description);
        lines.push_back(line);
    }
    // The table may be in another order than the listing, which goes by name. Every line starts
    // with the name, so sorting whole lines sorts by name, and by characters rather than by
    // number: colormap_word12 comes before colormap_word9 because 1 sorts before 9.
    std::sort(lines.begin(), lines.end());
    std::string expected;
    for (const std::string &line : lines) {
        expected += line;
    }
    // Under the installed folder, named without its "..".
    const std::size_t heading_end = result.out.find(":\n");
    // Everything below cuts the output at this place. Without the assertion a missing heading
    // would give npos, and npos + 2 wraps round to 1, so the listing would be compared from its
    // second character on.
    ASSERT_NE(heading_end, std::string::npos) << result.out;
    EXPECT_EQ(result.out.substr(0, heading_end).find(".."), std::string::npos) << result.out;
    // Only the end of the heading is fixed, because the folders above it depend on where the tree
    // was built or installed.
    EXPECT_TRUE(result.out.substr(0, heading_end).ends_with("plugins")) << result.out;
    // The 2 steps over the colon and the line end of the heading. The rest has to be equal as a
    // whole, so a second folder, a note or a line too many in the output also fails the test.
    EXPECT_EQ(result.out.substr(heading_end + 2), expected);
    // One line spelled out by hand. The expected text above is made by a format string, and this
    // literal pins the columns themselves: "4 bytes" is filled up to nine characters, and a space
    // separates it from the description.
    EXPECT_NE(result.out.find("colormap_alpha32     palette  4 bytes   Alpha:8 Red:8 Green:8 Blue:8\n"), std::string::npos);
}

// PLUGHOST_PLUGINS and --plugins are a search path: the folders named, then the installed one,
// unless the list ends with the separator; a library file is that one plug-in.
TEST_F(plughost_test, plugin_folders_are_searched_in_order_with_the_installed_folder_last) {
    const std::string separator = list_separator();
    // The two lines differ in the name alone, since colormap_mine12 is a copy of the
    // colormap_word12 library. The name shown comes from the file and the rest from the library's
    // answers, so the name tells which folder a listed plug-in was found in.
    const std::string word12 = "colormap_word12      palette  2 bytes   Red:4 Green:4 Blue:4\n";
    const std::string mine12 = "colormap_mine12      palette  2 bytes   Red:4 Green:4 Blue:4\n";
    fs::create_directory(path("mine"));
    // Copied under another name so that it hides nothing: under its own name it would take the
    // place of the installed colormap_word12, and the test could not tell whether the installed
    // folder was searched as well.
    fs::copy_file(library(plugins, "colormap_word12"), library(path("mine"), "colormap_mine12"));
    // plughost inherits the environment of the test process. The last argument replaces a value
    // that the caller's shell may have set, and the variable is removed straight after the run, so
    // that the runs below see nothing but their --plugins option.
    setenv("PLUGHOST_PLUGINS", path("mine").c_str(), 1);
    const run_result from_environment = run({"list"});
    unsetenv("PLUGHOST_PLUGINS");
    // The named folder comes first, with one plug-in under its heading. The additional line end is
    // the blank line that sets the next folder's heading apart.
    EXPECT_TRUE(from_environment.out.starts_with(path("mine") + ":\n" + mine12 + "\n")) << from_environment;
    // The list did not end with the separator, so the installed folder is still searched after the
    // named one.
    EXPECT_NE(from_environment.out.find(word12), std::string::npos) << from_environment;

    // With the separator at its end the same folder stands alone. The output is compared whole:
    // neither a blank line nor a second heading may follow the copied plug-in.
    const run_result only_named = run({"list", "--plugins", path("mine") + separator});
    EXPECT_EQ(only_named.out, path("mine") + ":\n" + mine12) << only_named;

    // The work folder itself holds just the folder mine at this point, and the plug-in inside that
    // one does not count: folders are not searched downwards. With the installed folder left out
    // nothing remains to list, so the run is an error.
    const run_result empty = run({"list", "--plugins", work.string() + separator});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "plughost: " + work.string() + ": holds no colormap_* or image_* library\n");
    // The same empty folder without the separator is no error, because the installed plug-ins
    // still follow. The message turns into a note on standard error, the status is 0 and the
    // listing goes on.
    const run_result empty_first = run({"list", "--plugins", work.string()});
    EXPECT_EQ(empty_first.status, 0) << empty_first;
    EXPECT_EQ(empty_first.err, "plughost: note: " + work.string() + " holds no colormap_* or image_* library\n");
    EXPECT_NE(empty_first.out.find(word12), std::string::npos) << empty_first;

    // A library file stands for its plug-in, whatever its folder holds besides, and hides the
    // installed plug-in of its name.
    fs::create_directory(path("other"));
    // The file carries the prefix lib, yet the plug-in is expected under the plain name
    // colormap_word12, as the listing and the palette command below show.
    const std::string file = path("other/libcolormap_word12" + target().suffix);
    fs::copy_file(library(plugins, "colormap_word12"), file);
    // A second library beside the named file. It must not be picked up when the file, rather than
    // its folder, is what the search path names.
    fs::copy_file(library(plugins, "colormap_word9"), path("other/colormap_word9" + target().suffix));
    const run_result one_file = run({"list", "--plugins", file});
    // The heading of a plug-in named by its file is the path of the file, not of its folder.
    EXPECT_TRUE(one_file.out.starts_with(file + ":\n" + word12 + "\n")) << one_file;
    // The first and the last match are the same place, so the name is listed no more than once:
    // the installed colormap_word9 may show, the copy beside the named file may not add a second
    // line. The space after the name keeps a longer name from matching.
    EXPECT_EQ(one_file.out.find("colormap_word9 "), one_file.out.rfind("colormap_word9 ")) << one_file;
    // The installed folder as plughost names it, with the platform's separators.
    EXPECT_TRUE(one_file.err.starts_with("plughost: note: ")) << one_file;
    // The message names both sides, the plug-in that lost and the file that was found before it.
    // The middle of the line, the installed folder's path, is left open.
    EXPECT_TRUE(one_file.err.ends_with("colormap_word12" + target().suffix + " is hidden by " + file + ", found before it\n"))
        << one_file;
    // Two bytes are one entry of the 12-bit format, which makes the file a whole number of entries
    // for colormap_word12. The colours it decodes to are looked at in another test; here it
    // matters that the plug-in is found and runs.
    write_bytes(path("colours.bin"), {0x0A, 0xBC});
    const run_result decoded = run({"palette", "colormap_word12", path("colours.bin"), "--plugins", file + separator});
    EXPECT_EQ(decoded.status, 0) << decoded;
    // With the installed folder left out, colormap_word9 exists nowhere on the search path,
    // although a library of that name lies right beside the named file. The error therefore names
    // the file as the place searched and offers the one near name found there.
    const run_result other = run({"palette", "colormap_word9", path("colours.bin"), "--plugins", file + separator});
    EXPECT_EQ(other.status, 1) << other;
    EXPECT_EQ(other.err, "plughost: colormap_word9: no such plug-in in " + file +
                             "; did you mean colormap_word12? (plughost list shows them)\n");

    // Values of --plugins that cannot be a search path at all. They are refused as misuse of the
    // command line, with status 2, where the folder without plug-ins above gave status 1.
    const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
        {{"list", "--plugins", ""},
         "plughost: --plugins names no folder; give DIR, a list DIR1" + separator + "DIR2, or DIR" + separator +
             " to leave out the installed plug-ins\n"},
        {{"list", "--plugins", samples + "/palette_word12.bin"},
         "plughost: " + samples +
             "/palette_word12.bin: a file, not a folder, and its name has no colormap_ or image_ "
             "prefix that would make it one plug-in (colormap_NAME" +
             target().suffix + " or image_NAME" + target().suffix + ")\n"},
    };
    for (const auto &[words, message] : refused) {
        // The message is compared with all of standard error, so one that grew a second line or a
        // note would fail. The label of a failed status is the last word, which is the value given
        // to --plugins.
        const run_result result = run(words);
        EXPECT_EQ(result.status, 2) << words.back();
        EXPECT_EQ(result.err, message);
    }
}

// Writes the same 16 colours in each output format and compares every file with the reference
// triplets. The format comes from the extension of the output name, and where --format is given as
// well it agrees with the extension.
TEST_F(plughost_test, palette_writes_each_of_its_formats) {
    const std::string input = samples + "/palette_word12.bin";
    const bytes triplets = sample_palette_triplets();
    // The comparisons below index the triplets up to 47, the blue of colour 15, so the test has to
    // stop here if the sample is shorter.
    ASSERT_EQ(triplets.size(), 48u);

    ASSERT_EQ(run({"palette", "colormap_word12", input, "-o", path("p.raw")}).status, 0);
    EXPECT_EQ(read_bytes(path("p.raw")), triplets);
    // The extensions .raw and .rgb are two names for one format: bare triplets, with neither a
    // header nor a count.
    ASSERT_EQ(run({"palette", "colormap_word12", input, "-o", path("p.rgb")}).status, 0);
    EXPECT_EQ(read_bytes(path("p.rgb")), triplets);

    // Paint Shop Pro's text of CR LF lines, and Photoshop's table of 256 colours, the count and no
    // transparent colour.
    ASSERT_EQ(run({"palette", "colormap_word12", input, "-o", path("p.pal"), "--count", "2"}).status, 0);
    // With --count 2 the count line says 2 and the first six triplet bytes make the two colour
    // lines. to_string is needed because the triplets are unsigned char, which would otherwise be
    // added to the text as characters.
    EXPECT_EQ(read_text(path("p.pal")), "JASC-PAL\r\n0100\r\n2\r\n" + std::to_string(triplets[0]) + " " +
                                            std::to_string(triplets[1]) + " " + std::to_string(triplets[2]) + "\r\n" +
                                            std::to_string(triplets[3]) + " " + std::to_string(triplets[4]) + " " +
                                            std::to_string(triplets[5]) + "\r\n");
    ASSERT_EQ(run({"palette", "colormap_word12", input, "-o", path("p.act")}).status, 0);
    // The 48 bytes of the sample are filled up with zeros to 768, which is 256 colours of 3 bytes.
    // The four bytes after them are two numbers with the high byte first: 00 10 is the count, 16,
    // and FF FF stands where a transparent colour would be. That makes 772 bytes.
    bytes table = triplets;
    table.resize(768, 0);
    table.insert(table.end(), {0x00, 0x10, 0xFF, 0xFF});
    EXPECT_EQ(read_bytes(path("p.act")), table);

    ASSERT_EQ(run({"palette", "colormap_word12", input, "-o", path("p.hex"), "--format", "hex", "--count", "2"}).status, 0);
    char expected_hex[64];
    // Each line is the decimal index, padded, and then three hexadecimal bytes of two digits. The
    // two lines have 14 characters each, well within the 64 of the buffer.
    std::snprintf(expected_hex, sizeof expected_hex, "  0  %02x %02x %02x\n  1  %02x %02x %02x\n", triplets[0], triplets[1],
                  triplets[2], triplets[3], triplets[4], triplets[5]);
    EXPECT_EQ(read_text(path("p.hex")), expected_hex);

    // The option and its value are joined by an equals sign here, while the other runs give them
    // as two words, so both spellings are covered.
    ASSERT_EQ(run({"palette", "colormap_word12", input, "-o", path("p.gpl"), "--format=gpl"}).status, 0);
    const std::string gpl = read_text(path("p.gpl"));
    // rfind with position 0 can match at the very start alone, which makes this a test for the
    // beginning of the file. The palette's name is made of the plug-in and the input exactly as it
    // was given.
    EXPECT_EQ(gpl.rfind("GIMP Palette\nName: colormap_word12 " + input + "\nColumns: 16\n#\n", 0), 0u) << gpl;
    char last_line[48];
    // Colour 15 starts at byte 45, three times its index. Together with the beginning checked
    // above, this shows that the whole palette was written and that nothing follows it.
    std::snprintf(last_line, sizeof last_line, "%3u %3u %3u\tIndex 15\n", triplets[45], triplets[46], triplets[47]);
    EXPECT_TRUE(gpl.ends_with(last_line)) << gpl;

    // The offset counts bytes, not entries: 2 bytes skip one entry of this format, and the swatch
    // shows colours 1 to 5 of the sample.
    ASSERT_EQ(run({"palette", "colormap_word12", input, "-o", path("p.png"), "--format", "png", "--offset", "2", "--count", "5"})
                  .status,
              0);
    const decoded_png swatch = read_png(path("p.png"));
    // Every colour is a square of 16 by 16 pixels and the squares stand side by side, so five
    // colours make a picture 80 wide and 16 high. The assertions keep the pixel lookup below
    // inside the decoded data.
    ASSERT_EQ(swatch.width, 5u * 16);
    ASSERT_EQ(swatch.height, 16u);
    for (std::uint32_t colour = 0; colour < 5; ++colour) {
        // Takes one pixel well inside each square, in row 7 and column 9 of it. The decoded pixels
        // are four bytes each: for colour 2 the pixel is 7 x 80 + 41 = 601, and its bytes start at
        // 2404.
        const unsigned char *pixel = &swatch.pixels[(7 * swatch.width + colour * 16 + 9) * 4];
        // The triplet index is shifted by 3 because the offset left out the first entry: square 0
        // shows bytes 3 to 5 of the reference. The fourth byte says that the pixel is opaque.
        EXPECT_EQ(bytes(pixel, pixel + 4),
                  bytes({triplets[3 * colour + 3], triplets[3 * colour + 4], triplets[3 * colour + 5], 255}))
            << "colour " << colour;
    }
}

// The usual mistakes get one line that says what was meant: the nearest command, option or
// format; -o for an output named as a second input; the files of a folder given as an input.
TEST_F(plughost_test, mistakes_get_a_line_that_points_the_way) {
    // An IFF file that exists. The cases about a mistyped option need an input that is not the
    // mistake itself, so that the message can only be about the option.
    const std::string picture = samples + "/picture_320x200x4.iff";
    // Left empty on purpose: the cases give the folder itself where a file is expected.
    fs::create_directory(path("pictures"));
    // Each case holds the words of a run, its exit status and the whole of its standard error.
    // Status 2 stands for a command line that is refused, and 1 for the run whose words are fine
    // but whose input turns out to be a folder. A guess is made just where a known name is near:
    // --sise gets one from render, while --sizes gets none from list.
    const struct {
        std::vector<std::string> words;
        int status;
        std::string told;
    } cases[] = {
        {{"lst"}, 2, "plughost: unknown command lst; did you mean list? (see plughost --help)\n"},
        {{"--verison"}, 2, "plughost: unknown option --verison; did you mean --version? (see plughost --help)\n"},
        {{"render", picture, "--sise", "3"},
         2,
         "plughost: render: unknown option --sise; did you mean --size? (see plughost render --help)\n"},
        {{"list", "--sizes"}, 2, "plughost: list: unknown option --sizes (see plughost list --help)\n"},
        {{"palette", picture, "-o", path("map.txt"), "--format", "hx"},
         2,
         "plughost: palette: --format hx is not one of raw, hex, gpl, jasc, act or png; did you mean hex?\n"},
        {{"palette", picture, path("map.gpl")},
         2,
         "plughost: palette: " + picture + " is a file, not a plug-in NAME; to write its colour map to " + path("map.gpl") +
             ", name the output with -o: plughost palette " + picture + " -o " + path("map.gpl") + "\n"},
        {{"palette"},
         2,
         "plughost: palette: expects NAME and INPUT, or FILE.iff alone, got 0 word(s) (see plughost palette --help)\n"},
        {{"render", path("pictures"), "-o", path("out.png")},
         1,
         "plughost: " + path("pictures") + ": is a folder, not a file; name the files in it (" + path("pictures") +
             "/*.iff, say)\n"},
    };
    // The first word of the command labels a failure. As several cases share the command palette,
    // the texts shown on a mismatch tell them apart.
    for (const auto &each : cases) {
        const run_result result = run(each.words);
        EXPECT_EQ(result.status, each.status) << each.words[0] << ": " << result;
        EXPECT_EQ(result.err, each.told) << each.words[0];
    }
    // A run that renders nothing into a folder of its own leaves no folder behind.
    const run_result none = run({"render", path("pictures"), "--output-dir", path("rendered")});
    // The folder given as an input counts as one picture that failed, which is why the summary
    // speaks of 0 of 1 and the run ends with 1 rather than 2.
    EXPECT_EQ(none.status, 1) << none;
    EXPECT_NE(none.err.find("0 of 1 pictures rendered into " + path("rendered") + ", 1 failed"), std::string::npos) << none;
    // The output folder did not exist before the run. It may appear only when a picture is there
    // to put into it.
    EXPECT_FALSE(fs::exists(path("rendered")));
    // The folder made at the start is the only thing left, so none of the refused runs wrote its
    // map.txt, map.gpl or out.png before it gave up.
    EXPECT_EQ(left_files(), (std::vector<std::string>{"pictures"}));
}

// A dash stands for standard input as INPUT and for standard output after -o. There is no
// extension to tell a format from, and what arrives is the raw triplets.
TEST_F(plughost_test, palette_reads_standard_input_and_writes_standard_output) {
    // The second argument of run is the file that the child reads as its standard input.
    const run_result result = run({"palette", "colormap_word12", "-", "-o", "-"}, samples + "/palette_word12.bin");
    ASSERT_EQ(result.status, 0) << result;
    const bytes triplets = sample_palette_triplets();
    // The expected string is built from a range of bytes, not from a C string, so a colour value
    // of zero does not end it early.
    EXPECT_EQ(result.out, std::string(triplets.begin(), triplets.end()));
}

// One mistaken run and what it has to answer. Words and message may use @ for the test's work
// folder, whose path is not known when the table is written: "@out" becomes the path of the file
// out in it. In the words the sign counts at the front alone, in the message anywhere.
struct failing_run {
    // Becomes the last part of the test's name, so it is made of letters, digits and underscores,
    // and no two cases may share one.
    const char *what;
    std::vector<std::string> words;
    int status;
    std::string message;  // the whole of standard error after "plughost: "
};

// Joins the fixture, which brings run, path and the work folder, with the case that GetParam
// returns. The test below is run once for each failing_run of the table.
class plughost_errors : public plughost_test, public testing::WithParamInterface<failing_run> {};

// Puts five small files into the work folder, runs the command of the case and checks four things:
// the status, the whole of standard error, the old content of out, and that the folder holds the
// same five files as before.
TEST_P(plughost_errors, are_one_line_with_the_value_and_the_limit_and_lose_nothing) {
    // Many of the cases name this file as their output. Its four letters are what a run that fails
    // late must not have cut off or replaced.
    write_bytes(path("out"), {'k', 'e', 'e', 'p'});
    // Three bytes are one entry of the 24-bit format, but one and a half of the 12-bit format. The
    // same file thus serves as a good palette of one colour and as an input that does not divide
    // into entries.
    write_bytes(path("three.bin"), {1, 2, 3});
    // 600 bytes are 300 entries of 2 bytes, over the 256 that a palette holds, and they are enough
    // for a run that asks for fewer entries and leaves 596 bytes over.
    write_bytes(path("big.bin"), bytes(600, 0));
    // One byte too short for the picture that a case asks of it: lines of 4 + 2 bytes, 2 rows and
    // 3 planes need 6 x 2 x 3 = 36.
    write_bytes(path("short.bin"), bytes(35, 0));
    // Every bit is set, so with two planes each pixel has the colour index 3. That is beyond the
    // one colour of three.bin when it is used as the palette. For the 12-bit format the two bytes
    // are one whole entry.
    write_bytes(path("ones.bin"), {0xFF, 0xFF});
    std::vector<std::string> words;
    // Only an @ at the front is replaced, and what follows it is appended to the work folder by
    // path, so "@sub/ones.bin" names a file in a folder that does not exist.
    for (const std::string &word : GetParam().words) {
        words.push_back(word.starts_with("@") ? path(word.substr(1)) : word);
    }
    std::string message = GetParam().message;
    // Replaces every @ of the message, as some name two or three files. The search starts again
    // from the front after each replacement, so the path of the work folder itself must not
    // contain the sign, or the loop would not end.
    for (std::size_t at = message.find('@'); at != std::string::npos; at = message.find('@')) {
        message.replace(at, 1, work.string() + "/");
    }

    const run_result result = run(words);

    EXPECT_EQ(result.status, GetParam().status) << result;
    // Equality with one line and its line end: nothing may come before the message or after it on
    // standard error.
    EXPECT_EQ(result.err, "plughost: " + message + "\n");
    EXPECT_EQ(read_text(path("out")), "keep") << "an existing output is spared";
    // Sorted, so that the comparison below does not rest on the order in which the files are
    // found.
    std::vector<std::string> left = left_files();
    std::sort(left.begin(), left.end());
    // The list also shows that no output of another name came into being, such as out.png or the
    // folder many of the cases with --output-dir.
    EXPECT_EQ(left, (std::vector<std::string>{"big.bin", "ones.bin", "out", "short.bin", "three.bin"})) << "no partial file";
}

// The cases go from the plug-in's name through the input, the output's format and the options to
// what the plug-in itself reports. Most of them pin the offending value and the limit together:
// 300 entries against 256, --planes 9 against 1 to 8, 35 bytes against 36. The largest geometry is
// 65536 x 32768 = 2147483648 bytes, just one more than the limit in its message. A case may pass
// --plugins so that the folder searched, which its message repeats, is known exactly.
INSTANTIATE_TEST_SUITE_P(
    cases, plughost_errors,
    testing::Values(
        failing_run{"unknown_plugin",
                    {"palette", "colormap_nope", "@three.bin", "-o", "@out", "--plugins", plugins},
                    1,
                    "colormap_nope: no such plug-in in " + plugins + " (plughost list shows them)"},
        failing_run{"mistyped_plugin",
                    {"palette", "colormap_word11", "@three.bin", "-o", "@out", "--plugins", plugins},
                    1,
                    "colormap_word11: no such plug-in in " + plugins +
                        "; did you mean colormap_word12 or colormap_word9? (plughost list shows them)"},
        failing_run{"plugin_name_that_is_a_path",
                    {"palette", "colormap_sub/../colormap_word12", "@three.bin", "-o", "@out"},
                    2,
                    "colormap_sub/../colormap_word12: a plug-in name is letters, digits, _ and -, never a path (see "
                    "plughost list)"},
        failing_run{"not_a_plugin_name",
                    {"palette", "word12", "@three.bin", "-o", "@out"},
                    2,
                    "word12: not a plug-in name; palette plug-ins start with colormap_, picture plug-ins with image_"},
        failing_run{"wrong_kind",
                    {"palette", "image_planerows", "@three.bin", "-o", "@out"},
                    2,
                    "image_planerows: a picture plug-in, where a palette plug-in is needed"},
        failing_run{"unreadable_file",
                    {"palette", "colormap_word12", "@missing.bin", "-o", "@out"},
                    1,
                    "@missing.bin: cannot be read: No such file or directory"},
        failing_run{"not_whole_entries",
                    {"palette", "colormap_word12", "@three.bin", "-o", "@out"},
                    1,
                    "@three.bin: 3 bytes after offset 0 are not a whole number of 2-byte entries"},
        failing_run{"too_many_entries",
                    {"palette", "colormap_word12", "@big.bin", "-o", "@out"},
                    1,
                    "@big.bin: 300 entries of 2 bytes; a palette holds at most 256"},
        failing_run{"count_beyond_the_file",
                    {"palette", "colormap_word12", "@three.bin", "-o", "@out", "--count", "2"},
                    1,
                    "@three.bin: 2 entries of 2 bytes need 4 bytes after offset 0, it has 3"},
        failing_run{"count_beyond_a_palette",
                    {"palette", "colormap_word12", "@big.bin", "-o", "@out", "--count", "257"},
                    2,
                    "palette: --count 257 is outside 0 to 256"},
        failing_run{"offset_beyond_the_file",
                    {"palette", "colormap_word12", "@three.bin", "-o", "@out", "--offset", "4"},
                    1,
                    "@three.bin: offset 4 is beyond its 3 bytes"},
        failing_run{"unknown_format",
                    {"palette", "colormap_word12", "@three.bin", "-o", "@out", "--format", "bmp"},
                    2,
                    "palette: --format bmp is not one of raw, hex, gpl, jasc, act or png"},
        failing_run{"extension_naming_another_format",
                    {"palette", "colormap_word12", "@ones.bin", "-o", "@out.png", "--format", "hex"},
                    2,
                    "palette: @out.png names the png format, but --format is hex"},
        failing_run{"extension_naming_no_format",
                    {"palette", "colormap_word12", "@ones.bin", "-o", "@out.dat"},
                    2,
                    "palette: @out.dat: .dat names no format that palette writes; name the output .png, .gpl, .hex, "
                    ".txt, .raw, .bin, .rgb, .pal or .act, or give --format"},
        failing_run{"picture_named_as_a_png",
                    {"picture", "image_planerows", "@short.bin", "-o", "@out.png", "--line-bytes", "1", "--line-gap", "0",
                     "--rows", "1", "--planes", "1"},
                    2,
                    "picture: @out.png names the png format, which picture does not write; name the output .raw, .bin or .rgb"},
        failing_run{"square_pixels_of_raw_planes",
                    {"render", "@short.bin", "-o", "@out.png", "--line-bytes", "1", "--line-gap", "0", "--rows", "1", "--planes",
                     "1", "--palette", "@ones.bin", "--palette-plugin", "colormap_word12", "--square-pixels"},
                    2,
                    "render: --square-pixels is for IFF pictures, whose BMHD gives their pixels' shape; raw planes have "
                    "none"},
        failing_run{"size_of_raw_planes",
                    {"render", "@short.bin", "-o", "@out.png", "--line-bytes", "1", "--line-gap", "0", "--rows", "1", "--planes",
                     "1", "--palette", "@ones.bin", "--palette-plugin", "colormap_word12", "--size", "64"},
                    2,
                    "render: --size fits IFF pictures; give raw planes their own size with --line-bytes and --rows"},
        failing_run{"many_inputs_without_a_folder",
                    {"render", "@ones.bin", "@short.bin"},
                    2,
                    "render: 2 inputs need --output-dir DIR for their outputs (or give one input and -o FILE)"},
        failing_run{"one_output_for_many_inputs",
                    {"render", "@ones.bin", "@short.bin", "--output-dir", "@many", "-o", "@out.png"},
                    2,
                    "render: -o names the output of one input; with --output-dir each output is named after its input"},
        failing_run{"two_inputs_of_one_name",
                    {"palette", "@ones.bin", "@sub/ones.bin", "--output-dir", "@many", "--format", "hex"},
                    2,
                    "@ones.bin and @sub/ones.bin would both be written to @many/ones.hex"},
        failing_run{"render_named_as_a_gif",
                    {"render", "@ones.bin", "-o", "@out.gif", "--rows", "1"},
                    2,
                    "render: @out.gif names the gif format, which render writes for --cycle and of animations (ANIM) alone; "
                    "name the output .png"},
        failing_run{"cycle_named_as_a_png",
                    {"render", "@ones.bin", "--cycle", "-o", "@out.png"},
                    2,
                    "render: --cycle writes a GIF; name the output .gif"},
        failing_run{"render_named_as_a_bmp",
                    {"render", "@ones.bin", "-o", "@out.bmp"},
                    2,
                    "render: @out.bmp: .bmp names no format that render writes; name the output .png or .gif"},
        failing_run{"repeated_option",
                    {"palette", "colormap_word12", "@ones.bin", "-o", "@out", "--count", "1", "--count", "1"},
                    2,
                    "palette: --count is given twice (see plughost palette --help)"},
        failing_run{"leftover_bytes_with_strict",
                    {"palette", "colormap_word12", "@big.bin", "-o", "@out", "--count", "2", "--strict"},
                    1,
                    "@big.bin: 596 bytes after the 2 entries are left over (--strict)"},
        failing_run{"negative_offset",
                    {"palette", "colormap_word12", "@big.bin", "-o", "@out", "--offset", "-1"},
                    2,
                    "palette: --offset -1 must not be negative"},
        failing_run{
            "timeout_that_is_no_number", {"list", "--timeout", "0.5s"}, 2, "list: --timeout '0.5s' is not a number of seconds"},
        failing_run{"unknown_option_before_a_command", {"-x"}, 2, "unknown option -x (see plughost --help)"},
        failing_run{"help_of_no_command", {"help", "nope"}, 2, "help takes one command, not nope (see plughost --help)"},
        failing_run{"unknown_option",
                    {"palette", "colormap_word12", "@three.bin", "-o", "@out", "--colour"},
                    2,
                    "palette: unknown option --colour (see plughost palette --help)"},
        failing_run{"input_shorter_than_the_picture",
                    {"picture", "image_planerows", "@short.bin", "-o", "@out", "--line-bytes", "4", "--line-gap", "2", "--rows",
                     "2", "--planes", "3"},
                    1,
                    "@short.bin: 35 bytes after offset 0; the picture needs 36"},
        failing_run{"negative_geometry",
                    {"picture", "image_planerows", "@short.bin", "-o", "@out", "--line-bytes", "4", "--line-gap", "2", "--rows",
                     "-1", "--planes", "3"},
                    2,
                    "picture: --rows -1 must not be negative"},
        failing_run{
            "geometry_beyond_any_picture",
            {"picture", "image_planerows", "@short.bin", "-o", "@out", "--line-bytes", "65536", "--line-gap", "0", "--rows",
             "32768", "--planes", "1"},
            1,
            "a picture of 32768 rows, 1 planes and lines of 65536+0 bytes spans more than the largest picture, 2147483647 bytes"},
        failing_run{"plugin_reports_a_short_write",
                    {"picture", "image_short", "@short.bin", "-o", "@out", "--line-bytes", "5", "--line-gap", "0", "--rows", "7",
                     "--planes", "1", "--plugins", broken},
                    1,
                    "image_short: reported a short write of the picture"},
        failing_run{"planes_beyond_eight",
                    {"render", "@short.bin", "-o", "@out", "--line-bytes", "1", "--line-gap", "0", "--rows", "1", "--planes", "9",
                     "--palette", "@three.bin", "--palette-plugin", "colormap_triple24"},
                    2,
                    "render: --planes 9 is outside 1 to 8"},
        failing_run{"pixel_outside_the_palette",
                    {"render", "@ones.bin", "-o", "@out", "--line-bytes", "1", "--line-gap", "0", "--rows", "1", "--planes", "2",
                     "--palette", "@three.bin", "--palette-plugin", "colormap_triple24"},
                    1,
                    "pixel 0 of row 0 has colour index 3; the palette holds 1 colour"}),
    [](const auto &info) { return std::string(info.param.what); });

// Runs a conversion whose input and output names hold a space and letters of two and three bytes
// in UTF-8, then looks for the input's name in the written palette. The bytes of a name have to
// survive the command line, the opening of both files and the text written into one.
TEST_F(plughost_test, file_names_with_spaces_and_other_letters_work) {
    // A hexadecimal escape takes in every hexadecimal digit that follows it. Here a space or a dot
    // comes after the last byte of each letter, which ends the escape.
    const std::string input = path("Palette \xC3\xA4 \xE2\x82\xAC.bin");  // "Palette ä €.bin" in UTF-8
    const std::string output = path("out \xC3\xB6.gpl");
    // One entry, 0ABC: red A, green B and blue C. Each digit becomes the high half of its byte, so
    // the colour is A0 B0 C0, or 160 176 192 as the palette's text shows it.
    write_bytes(input, {0x0A, 0xBC});
    const run_result result = run({"palette", "colormap_word12", input, "-o", output, "--format", "gpl"});
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_NE(read_text(output).find("Name: colormap_word12 " + input + "\n"), std::string::npos) << read_text(output);
    EXPECT_NE(read_text(output).find("160 176 192\tIndex 0\n"), std::string::npos) << read_text(output);
}

// On Linux a write to /dev/full fails with the error for a full disk. Output that goes through a
// buffer may meet that error only when it is flushed or closed, so this fails if plughost reports
// success without looking at the result of those steps.
TEST_F(plughost_test, a_stream_that_cannot_be_written_fails_the_run) {
    const run_result result = run({"palette", "colormap_word12", samples + "/palette_word12.bin", "-o", "/dev/full"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "plughost: /dev/full: cannot be written: No space left on device\n");
}

// The sample keeps 2 bytes of gap after every line of 40. The test copies the 40 bytes of each
// line out of the source itself and expects the command's output to be exactly those, in the order
// of the source.
TEST_F(plughost_test, picture_writes_the_lines_without_their_gaps) {
    const bytes source = read_bytes(samples + "/picture_320x200x4.bin");
    // 42 bytes a line, 200 rows and 4 planes make 33600 bytes. The assertion keeps the copying
    // below inside the source.
    ASSERT_EQ(source.size(), 42u * 200 * 4);
    const run_result result = run({"picture", "image_planerows", samples + "/picture_320x200x4.bin", "-o", path("lines"),
                                   "--line-bytes", "40", "--line-gap", "2", "--rows", "200", "--planes", "4"});
    ASSERT_EQ(result.status, 0) << result;
    bytes expected;
    // Each row has one line for each plane, hence 200 x 4 = 800 lines. Line n starts at byte 42 x
    // n: the last one, 799, takes bytes 33558 to 33597 and leaves the final gap unread.
    for (std::size_t line = 0; line < 800; ++line) {
        expected.insert(expected.end(), source.begin() + 42 * line, source.begin() + 42 * line + 40);
    }
    EXPECT_EQ(read_bytes(path("lines")), expected);
}

// A picture small enough to be checked by hand. Two planes give indexes 0 to 3, the palette has
// just four colours, and the second row uses all of them.
TEST_F(plughost_test, render_makes_an_indexed_png_from_planes_and_palette) {
    // 2 rows of 2 planes of one byte: pixel x of row r takes bit k of its index from plane k.
    write_bytes(path("picture.bin"), {0xF0, 0x77, 0x00, 0x77, 0xCC, 0x77, 0xAA, 0x77});
    // The four colours differ in red alone, 10 to 40, so a palette written in the wrong order or
    // with its channels exchanged would not compare equal.
    write_bytes(path("palette.bin"), {10, 0, 0, 20, 0, 0, 30, 0, 0, 40, 0, 0});
    // The geometry describes the eight bytes above: lines of 1 byte with a gap of 1, for 2 rows of
    // 2 planes, is (1 + 1) x 2 x 2 = 8. The palette of raw planes comes from a file of its own,
    // with the plug-in that decodes it.
    const run_result result =
        run({"render", path("picture.bin"), "-o", path("small.png"), "--line-bytes", "1", "--line-gap", "1", "--rows", "2",
             "--planes", "2", "--palette", path("palette.bin"), "--palette-plugin", "colormap_triple24"});
    ASSERT_EQ(result.status, 0) << result;
    const decoded_png picture = read_png(path("small.png"));
    // The PNG has to stay indexed. For such a file the decoded pixels are compared as indexes, one
    // byte a pixel, and not as the four bytes of the swatch in the palette test.
    EXPECT_EQ(picture.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(picture.width, 8u);
    EXPECT_EQ(picture.height, 2u);
    // Exactly four colours: the palette is not filled up to a larger size.
    EXPECT_EQ(picture.palette, bytes({10, 0, 0, 20, 0, 0, 30, 0, 0, 40, 0, 0}));
    // Row 0: plane 0 = 1111 0000, plane 1 = 0000 0000 (the gap bytes 0x77 are skipped).
    // Row 1: plane 0 = 1100 1100, plane 1 = 1010 1010.
    EXPECT_EQ(picture.pixels, bytes({1, 1, 1, 1, 0, 0, 0, 0, 3, 1, 2, 0, 3, 1, 2, 0}));
}

// Renders the sample picture with the sample palette and recomputes pixels from the planes. This
// is the full-size companion of the small picture above, with lines of many bytes and four planes.
TEST_F(plughost_test, render_of_the_sample_matches_its_planes_and_palette) {
    const run_result result = run({"render", samples + "/picture_320x200x4.bin", "-o", path("sample.png"), "--line-bytes", "40",
                                   "--line-gap", "2", "--rows", "200", "--planes", "4", "--palette",
                                   samples + "/palette_word12.bin", "--palette-plugin", "colormap_word12"});
    ASSERT_EQ(result.status, 0) << result;
    const decoded_png picture = read_png(path("sample.png"));
    ASSERT_EQ(picture.width, 320u);
    ASSERT_EQ(picture.height, 200u);
    // The PNG's palette is the 16 colours of the file as they were decoded, with no colour
    // reordered or left out.
    EXPECT_EQ(picture.palette, sample_palette_triplets());
    const bytes source = read_bytes(samples + "/picture_320x200x4.bin");
    // Looks at a grid rather than at all 64000 pixels. The step of 3 across has no factor in
    // common with the 8 pixels of a byte, so every bit position is still met.
    for (std::size_t row = 0; row < 200; row += 7) {
        for (std::size_t x = 0; x < 320; x += 3) {
            unsigned index = 0;
            for (std::size_t plane = 0; plane < 4; ++plane) {
                // The lines of a row's planes follow each other, so the line is row x 4 + plane,
                // each 42 bytes with its gap. The leftmost pixel is the highest bit of its byte,
                // and plane k gives bit k of the index. Pixel 10 of row 1 in plane 2 is bit 5 of
                // byte 6 x 42 + 1 = 253.
                index |= ((source[(row * 4 + plane) * 42 + x / 8] >> (7 - x % 8)) & 1u) << plane;
            }
            // Stops at the first wrong pixel. One mistake in the conversion would otherwise be
            // reported thousands of times.
            ASSERT_EQ(picture.pixels[row * 320 + x], index) << "pixel " << x << " of row " << row;
        }
    }
}

// Checks every plug-in of known_plugins in a single run and then holds the summary to the lines
// above it. All libraries go into one command, so the number of passes is the total over all of
// them.
TEST_F(plughost_test, validate_passes_the_project_plugins) {
    std::vector<std::string> words = {"validate"};
    for (const known_plugin &plugin : known_plugins) {
        words.push_back(library(plugins, plugin.name));
    }
    const run_result result = run(words);
    EXPECT_EQ(result.status, 0) << result.out;
    // The status alone would not show a failure that is printed but not counted.
    EXPECT_EQ(result.out.find("FAIL"), std::string::npos) << result.out;
    // Every check that ran is a PASS line, and the summary counts them.
    std::size_t passes = 0;
    // Counts the lines by the word in capitals with its space, which the lower-case "passed" of
    // the summary does not match. Each search starts one character after the last match, so the
    // loop moves on to the end.
    for (std::size_t at = result.out.find("PASS "); at != std::string::npos; at = result.out.find("PASS ", at + 1)) {
        ++passes;
    }
    // More passes than plug-ins means that at least one of them went through more than one check.
    // A run that merely loaded each library would not get past this line.
    EXPECT_GT(passes, std::size(known_plugins));
    // Where the system gives no watchpoints, the summary goes on with what did not run.
    EXPECT_NE(result.out.find("\nvalidate: " + std::to_string(passes) + " passed, 0 failed"), std::string::npos) << result.out;
}

// Each decode path keeps the contract as the shipped libraries do: every palette plug-in pinned
// to each path that this processor runs passes validate.
TEST_F(plughost_test, validate_passes_every_decode_path_of_the_project_plugins) {
    // These two words are in the list before any library, which is what the size test below relies
    // on.
    std::vector<std::string> words = {"validate", "--only-failed"};
    // Every decode path has a folder of its own that holds the palette plug-ins built for that
    // path alone. All the folders that can be used go into one run.
    for (const decode_path_name &path : decode_path_names) {
        const std::string folder = target().decode_paths + "/" + path.name;
        // A path that this processor lacks would stop with an illegal instruction rather than a
        // finding, and a build need not hold a folder for each path. Both are passed over.
        if (!path.runs_here() || !fs::is_directory(folder)) {
            continue;
        }
        for (const known_plugin &plugin : known_plugins) {
            // The folders are searched for palette plug-ins alone, so picture plug-ins of the
            // table are not asked for here.
            if (plugin.kind == plugin_kind::palette) {
                words.push_back(library(folder, plugin.name));
            }
        }
    }
    // Nothing but the command and its option is in the list, so no library was found. Skipping
    // says so openly, where a run without a library would test nothing about the paths.
    if (words.size() == 2) {
        GTEST_SKIP() << "this build has no palette plug-ins pinned to a path that this processor runs";
    }
    const run_result result = run(words);
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.out.find("FAIL"), std::string::npos) << result.out;
}

// Whether this system lets a process take a seccomp filter, which qemu-user refuses.
bool system_takes_seccomp_filters() {
    // The attempt is made in a child because neither step can be taken back: a filter and the bar
    // on new privileges stay with a process for good and would be inherited by every plughost that
    // the tests start later.
    const pid_t child = fork();
    if (child == 0) {
        // A filter of a single instruction that allows every system call. It changes nothing for
        // the child, so the answer depends only on whether the system accepts a filter at all.
        sock_filter allow_all = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
        const sock_fprog filter{1, &allow_all};
        // The bar on new privileges has to come first, as an ordinary user may install a filter
        // only after it. _exit leaves without flushing the buffers or running the exit handlers
        // that the child has copied from the test program; its code is 0 when both calls
        // succeeded.
        _exit(prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0 ? 0 : 1);
    }
    // Starts as a value that does not read as a normal exit. If waitpid leaves it untouched, the
    // answer is no.
    int status = 1;
    waitpid(child, &status, 0);
    // A child that was killed counts as a refusal, just as one that reported a failed call.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Gives one run a library that writes too much, one that crashes and one that is correct. The
// crash must cost neither the findings of the library before it nor the checks of the one after
// it, and the summary still has to appear.
TEST_F(plughost_test, validate_fails_plugins_that_break_the_contract_and_survives_their_crash) {
    const run_result result = run({"validate", "--only-failed", library(broken, "colormap_overwrite"),
                                   library(broken, "image_crash"), library(plugins, "colormap_word9")});
    EXPECT_EQ(result.status, 1);
    // Ends at the word byte: which byte was overwritten, and with what, is left open.
    EXPECT_NE(
        result.out.find("FAIL colormap_overwrite: CMD_DESCRIBE writes a zero-ended text of at most 29 bytes and nothing beyond "
                        "it: byte "),
        std::string::npos)
        << result.out;
    // The wording of a crash depends on the platform, so null_access_crash supplies it, here and
    // in the other tests that meet a crash.
    EXPECT_NE(result.out.find("FAIL image_crash: codes it does not answer change nothing but error: " + null_access_crash()),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("PASS"), std::string::npos) << "--only-failed shows failures only";
    // A library that passes has no line; under an emulator, which refuses the sandbox, one note.
    std::string shown = result.out;
    // The note is taken out only if a filter is refused here as well. On a system that takes
    // filters it stays in the text, and the check below then fails on the library's name, since
    // the sandbox should have been used.
    if (const std::size_t note = shown.find("note colormap_word9: the checks ran outside the sandbox");
        note != std::string::npos && !system_takes_seccomp_filters()) {
        // From the start of the note up to and including its line end.
        shown.erase(note, shown.find('\n', note) + 1 - note);
    }
    // In a run of failures only, a correct library leaves no trace once the sandbox note is gone.
    EXPECT_EQ(shown.find("colormap_word9"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nvalidate: "), std::string::npos) << result.out;
}

// A plug-in's output shares the child's standard output and error, never its result channel.
TEST_F(plughost_test, list_shows_a_plugin_that_prints_as_it_answers_and_notes_that_it_printed) {
    // The whole folder of broken plug-ins is listed, followed by the installed one. The status is
    // 1 although the listing is printed, because a plug-in that prints counts as a failure.
    const run_result result = run({"list", "--plugins", broken});
    EXPECT_EQ(result.status, 1) << result;
    // The line is complete and correct: the answers of the plug-in did not get mixed up with the
    // text it printed.
    EXPECT_NE(result.out.find("colormap_noisy       palette  3 bytes   Red:8 Green:8 Blue:8\n"), std::string::npos) << result;
    // The printed text itself starts with "noisy:" and must not show up in the listing, where a
    // script that reads it would take it for a line of the list.
    EXPECT_EQ(result.out.find("noisy:"), std::string::npos) << result;
    // How many bytes were printed is left open here; the flood in the next test pins an exact
    // number.
    EXPECT_NE(result.err.find("plughost: colormap_noisy: printed "), std::string::npos) << result;
    EXPECT_NE(result.err.find(" bytes on its standard output or error; plug-ins print nothing\n"), std::string::npos) << result;
}

// What a child prints is kept as far as 16 MiB and counted whole, so that a plug-in that floods
// its output costs the host no more memory than that.
TEST_F(plughost_test, list_counts_all_that_a_plugin_prints_and_keeps_the_first_of_it) {
    // The separator in the command below is written as a plain colon, which fits because a Windows
    // target does not get past this point.
    if (target().windows) {
        GTEST_SKIP() << "Wine's pipes take half a minute for the flood; the Windows side keeps and counts by the same function";
    }
    // The separator at the end leaves the installed plug-ins out, so the output can be compared
    // whole. The time limit is raised to a minute because passing on the flood takes a while.
    const run_result result = run({"list", "--plugins", broken + "/flooding:", "--timeout", "60"});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out, broken + "/flooding:\ncolormap_floods      palette  3 bytes   Red:8 Green:8 Blue:8\n");
    // The number is 160 MiB, ten times what is kept, and it has to be exact: the host must go on
    // reading and counting after it has stopped keeping. If it stopped reading, the plug-in would
    // block on a full pipe.
    EXPECT_EQ(result.err,
              "plughost: colormap_floods: printed 167772160 bytes on its standard output or error; plug-ins print "
              "nothing\n");
    // Keeping it all would take twice the flood.
    EXPECT_LT(result.most_resident_kib, 128 * 1024);
}

// Printing is a finding of its own. The same library still passes the check of its palette writes,
// and the summary counts a single failure.
TEST_F(plughost_test, validate_fails_a_plugin_that_prints_with_the_first_bytes_it_printed) {
    const run_result result = run({"validate", library(broken, "colormap_noisy")});
    EXPECT_EQ(result.status, 1) << result;
    // What the plug-in prints goes elsewhere than the stream it is given, so its palette write
    // still counts as one block write.
    EXPECT_NE(result.out.find("PASS colormap_noisy: CMD_WRITE_PALETTE writes 3 bytes an entry in one block write\n"),
              std::string::npos)
        << result;
    EXPECT_NE(result.out.find("FAIL colormap_noisy: prints nothing on its standard output or error in any command: "
                              "it printed "),
              std::string::npos)
        << result;
    // The message quotes the beginning of what was printed, which tells the author of a plug-in
    // which output to look for.
    EXPECT_NE(result.out.find("bytes, starting \"noisy: "), std::string::npos) << result;
    EXPECT_NE(result.out.find(" passed, 1 failed"), std::string::npos) << result;
}

// The head of a module of `format` (an ELF or a PE file) for another target than any plughost's
// own, as much of it as tells its kind.
bytes module_head(bool elf, unsigned bits, std::uint16_t machine) {
    // 128 zero bytes reach beyond the last field set below, at 0x59. Everything that is not set
    // stays zero.
    bytes head(0x80, 0);
    if (elf) {
        head[0] = 0x7F, head[1] = 'E', head[2] = 'L', head[3] = 'F';
        // The class of the file, 1 for 32 bits and 2 for 64, then the low-byte-first order and the
        // version of the format. The two-byte fields below follow that order.
        head[4] = bits == 32 ? 1 : 2, head[5] = 1, head[6] = 1;
        head[16] = 3;  // a shared object
        // The machine number is split by hand, low byte first, so that the head is the same
        // whatever the byte order of the machine that runs the test. For 62 the bytes are 62 and
        // 0.
        head[18] = static_cast<unsigned char>(machine), head[19] = static_cast<unsigned char>(machine >> 8);
    } else {
        // The field at 0x3C says where the PE header starts, here at 0x40, directly behind the old
        // DOS header.
        head[0] = 'M', head[1] = 'Z', head[0x3C] = 0x40;
        // The signature is four bytes; the two zeros after the letters are there from the filling.
        head[0x40] = 'P', head[0x41] = 'E';
        // The machine follows the four-byte signature, low byte first: 0xAA64 becomes 64 AA.
        head[0x44] = static_cast<unsigned char>(machine), head[0x45] = static_cast<unsigned char>(machine >> 8);
        head[0x56] = 0x02, head[0x57] = 0x21;  // an executable DLL
        // The two bytes that open the optional header give the width: 0x010B for 32 bits and
        // 0x020B for 64.
        head[0x58] = 0x0B, head[0x59] = bits == 32 ? 0x01 : 0x02;
    }
    return head;
}

// One library that validate must fail, with the text to look for. The cases are filled in by
// position, so one that needs a late field has to spell out those before it, which is why some
// hold a nullptr and a false in the middle. A case that gives just the first four runs everywhere.
struct validate_refusal {
    // Ends up in the name of the test, so it has to be unique in the table and made of letters,
    // digits and underscores.
    const char *what;
    std::string library;  // in the broken folder, or @FILE made by the test
    std::string line;     // the start of the FAIL line
    std::string summary;  // a part of the summary line
    // Why a Windows DLL of it does not show it (docs/plughost.md: what validate checks where), if it does not.
    const char *not_on_windows = nullptr;
    // On a system that refuses filters such a case is not skipped: the test then expects the
    // library to pass, with a note that says why.
    bool needs_sandbox = false;             // only the sandbox sees it
    const char *not_everywhere = nullptr;   // why its library may not be built here, if it may not
    const char *line_on_windows = nullptr;  // the start of a Windows DLL's FAIL line, where it differs
};

// A fixture of its own for this table, since a parameterised fixture is tied to one type of case:
// plughost_errors takes failing_run, this one validate_refusal.
class validate_refusals : public plughost_test, public testing::WithParamInterface<validate_refusal> {};

// What validate must fail: files that are no plug-in this plughost can load, and plug-ins that
// write other than in one block write a palette or one a line.
TEST_P(validate_refusals, fail_with_one_line_saying_why) {
    // The reason in the case doubles as the switch: a case without one runs on Windows too.
    if (target().windows && GetParam().not_on_windows != nullptr) {
        GTEST_SKIP() << GetParam().not_on_windows;
    }
    // The first four letters are 6E 6F 74 20 in hexadecimal, which is what the expected line of
    // the case text_file quotes.
    write_bytes(path("fake.so"), {'n', 'o', 't', ' ', 'a', ' ', 'l', 'i', 'b', 'r', 'a', 'r', 'y', '\n'});
    // No bytes at all: there is not even a beginning to quote, and the message says that the file
    // is empty.
    write_bytes(path("fake.dll"), {});
    // Picks the width that this test program does not have: a 32-bit head with machine 3 (i386) on
    // a 64-bit build, otherwise a 64-bit head with machine 62 (x86-64). The table chooses its
    // expected text by the same condition, so the two must be changed together.
    write_bytes(path("other_width.so"), sizeof(void *) == 8 ? module_head(true, 32, 3) : module_head(true, 64, 62));
    // The expected line shows this machine as the number 0xAA64.
    write_bytes(path("arm64.dll"), module_head(false, 64, 0xAA64));
    // A library of the other byte order than this test's own: s390x's, or on a big-endian
    // machine x86-64's.
    bytes other_byte_order = module_head(true, 64, 62);
    // On a big-endian machine the x86-64 head made above already has the other byte order and
    // stays as it is. On a little-endian one it is rewritten.
    if (std::endian::native == std::endian::little) {
        // Changing the order mark alone would not do: the type and the machine are two-byte
        // fields, so their bytes change places as well. The 3 moves from byte 16 to byte 17.
        other_byte_order[5] = 2, other_byte_order[16] = 0, other_byte_order[17] = 3;  // ET_DYN, high byte first
        other_byte_order[18] = 0, other_byte_order[19] = 22;                          // EM_S390
    }
    write_bytes(path("other_byte_order.so"), other_byte_order);
    const std::string &library = GetParam().library;
    // Skips only if the library is really absent. Where it was built the case runs, even though it
    // carries a reason for being missing elsewhere.
    if (GetParam().not_everywhere != nullptr && !fs::exists(broken + "/" + library + target().suffix)) {
        GTEST_SKIP() << GetParam().not_everywhere;
    }
    // A name with @ is one of the files made above and has its own extension; any other is a
    // library of the broken folder and gets the suffix of the target.
    const run_result result =
        run({"validate", "--only-failed",
             library.starts_with("@") ? path(library.substr(1)) : broken + "/" + library + target().suffix});
    // Without a filter nobody stops the system call, so the usual expectations cannot hold. The
    // test then checks that validate admits this, and leaves before the checks for a failure.
    if (GetParam().needs_sandbox && !target().windows && !system_takes_seccomp_filters()) {
        // The checks pass outside the sandbox, and validate says that they did.
        EXPECT_EQ(result.status, 0) << result;
        EXPECT_NE(result.out.find("note " + library +
                                  ": the checks ran outside the sandbox, the system refuses a seccomp "
                                  "filter (Invalid argument): a system call the plug-in makes without the C library is "
                                  "not stopped\n"),
                  std::string::npos)
            << result.out;
        return;
    }
    EXPECT_EQ(result.status, 1) << result;
    // The Windows wording is used if the case has one. Otherwise a Windows target has to give the
    // same line as the others.
    const std::string line =
        "FAIL " + (target().windows && GetParam().line_on_windows != nullptr ? GetParam().line_on_windows : GetParam().line);
    // The line may be the first of the output or follow a line end. Looking for the bare text
    // would also accept it in the middle of another line.
    EXPECT_TRUE(result.out.starts_with(line) || result.out.find("\n" + line) != std::string::npos) << result.out;
    // Many cases ask for " 1 failed" here, which shows that one mistake did not turn into several
    // findings in later checks.
    EXPECT_NE(result.out.find(GetParam().summary), std::string::npos) << result.out;
}

// The expected lines quote the smallest scenario that still fails. Take the saturated size:
// (429496729 + 1) x 5 = 2147483650 is just over the int32 limit of 2147483647, while one line byte
// less gives 2147483645, which fits. The true answer is 0, because there are no planes. In the
// same way 65537 is one more than the 65536 bytes a part holds, and 65536 rows are the first
// number that 16 bits count as 0. Text that varies between runs or targets, such as an address, is
// left off.
INSTANTIATE_TEST_SUITE_P(
    cases, validate_refusals,
    testing::Values(
        validate_refusal{"text_file", "@fake.so", "fake: is a shared library: it is no program file (it starts with 6E 6F 74 20)",
                         ", 11 not run (no shared library)\n"},
        validate_refusal{"empty_file", "@fake.dll", "fake: is a shared library: it is an empty file",
                         ", 11 not run (no shared library)\n"},
        // A library of the other width than this test's own, and so than the native plughost's.
        validate_refusal{"other_width", "@other_width.so",
                         sizeof(void *) == 8 ? "other_width: can be loaded by this plughost: it is a 32-bit ELF shared library "
                                               "for i386; the 32-bit plughost of Linux for i386 checks it"
                                             : "other_width: can be loaded by this plughost: it is a 64-bit ELF shared library "
                                               "for x86-64; the 64-bit plughost of Linux for x86-64 checks it",
                         " not run (a library of another target needs its own plughost)\n"},
        validate_refusal{"other_byte_order", "@other_byte_order.so",
                         std::endian::native == std::endian::little
                             ? "other_byte_order: can be loaded by this plughost: it is a 64-bit big-endian ELF shared "
                               "library for s390x; the 64-bit plughost of Linux for s390x checks it"
                             : "other_byte_order: can be loaded by this plughost: it is a 64-bit ELF shared library for "
                               "x86-64; the 64-bit plughost of Linux for x86-64 checks it",
                         " not run (a library of another target needs its own plughost)\n"},
        validate_refusal{"other_machine", "@arm64.dll",
                         "arm64: can be loaded by this plughost: it is a 64-bit Windows DLL for machine 0xAA64; ",
                         " 11 not run (a "},
        validate_refusal{"write_per_entry", "colormap_per_entry",
                         "colormap_per_entry: CMD_WRITE_PALETTE writes 3 bytes an entry in one block write: a palette of 256 "
                         "entries came in 256 block writes (3 x 1 byte, 3 x 1 byte, 3 x 1 byte, 3 x 1 byte, ...), not one "
                         "block write of 768 x 1 byte",
                         " 1 failed"},
        validate_refusal{"element_size_of_a_triplet", "colormap_element_size",
                         "colormap_element_size: CMD_WRITE_PALETTE writes 3 bytes an entry in one block write: a palette of "
                         "256 entries came in 1 block write (256 x 3 bytes), not one block write of 768 x 1 byte",
                         " 1 failed"},
        // The description is written whatever the field held.
        validate_refusal{"trusts_the_description_field", "colormap_trusts_the_description",
                         "colormap_trusts_the_description: CMD_DESCRIBE writes a zero-ended text of at most 29 bytes and "
                         "nothing beyond it: with 52 in the description's first byte before the call: ",
                         " 1 failed"},
        // A plug-in of another name that names a known format by its description decodes that format.
        validate_refusal{"decodes_a_format_it_names_otherwise", "colormap_names_word12",
                         "colormap_names_word12: CMD_WRITE_PALETTE writes 3 bytes an entry in one block write: entry 1 (00 "
                         "01) is decoded wrongly: expected 00 00 10, got 10 00 00 (its description \"Red:4 Green:4 Blue:4\" "
                         "with entries of 2 bytes names the format of colormap_word12)\n",
                         " 1 failed"},
        // A line longer than the buffer it goes through in parts, though each part is a whole block write.
        validate_refusal{"long_lines_in_parts", "image_writes_lines_in_parts",
                         "image_writes_lines_in_parts: CMD_WRITE_PICTURE writes the lines without their gaps, one block "
                         "write a line: 1 line of 65537 bytes with gaps of 0 came in 2 block writes (65536 x 1 byte, 1 x 1 "
                         "byte), not 1 block write of 65537 x 1 byte, one a line\n  repeat it: plughost validate --check "
                         "picture-write --scenario line_bytes=65537,line_gap=0,rows=1,planes=1 ",
                         " 1 failed"},
        validate_refusal{"counts_lines_in_16_bits", "image_counts_lines_in_16_bits",
                         "image_counts_lines_in_16_bits: CMD_WRITE_PICTURE writes the lines without their gaps, one block "
                         "write a line: 65536 lines of 0 bytes with gaps of 0 came in 0 block writes, not 65536 block writes "
                         "of 0 x 1 byte, one a line\n  repeat it: plughost validate --check picture-write --scenario "
                         "line_bytes=0,line_gap=0,rows=65536,planes=1 ",
                         " 1 failed"},
        // Lines out of order are one finding: the checks after it that meet other lines than the
        // contract's do not run.
        validate_refusal{"lines_out_of_order", "image_writes_planes_first",
                         "image_writes_planes_first: CMD_WRITE_PICTURE writes the lines without their gaps, one block write "
                         "a line: 4 lines of 1 byte with gaps of 0 came out as 4 bytes, differing from byte 1",
                         " 1 failed"},
        // So is an error kept after a code it does not answer, which the short-write check meets again.
        validate_refusal{"keeps_error_when_unanswered", "colormap_keeps_error_when_unanswered",
                         "colormap_keeps_error_when_unanswered: codes it does not answer change nothing but error: command ",
                         " 1 failed"},
        // So is a write refused or reported short where all went through, which the checks of
        // other writes meet again.
        validate_refusal{"refuses_a_full_palette", "colormap_refuses_a_full_palette",
                         "colormap_refuses_a_full_palette: CMD_WRITE_PALETTE writes 3 bytes an entry in one block write: "
                         "error is 1 after a palette write, not 0\n",
                         " 1 failed"},
        validate_refusal{"reports_lines_short", "image_counts_rows_for_lines",
                         "image_counts_rows_for_lines: CMD_WRITE_PICTURE writes the lines without their gaps, one block "
                         "write a line: 0 lines of 0 bytes with gaps of 0: error is 1 after a picture write, not 0\n  repeat "
                         "it: plughost validate --check picture-write --scenario line_bytes=0,line_gap=0,rows=1,planes=0 ",
                         " 1 failed"},
        // Entries larger than validate writes with: refused in one finding, the checks that write not run.
        validate_refusal{"wide_entries", "colormap_wide_entries",
                         "colormap_wide_entries: CMD_ENTRY_SIZE answers the entry size: the entry size 100 is more than the 64 "
                         "bytes of the largest entry that validate writes with; it refuses larger ones\n",
                         " 1 failed, "},
        // Each count's triplets are those that the whole palette gives its entries.
        validate_refusal{"decodes_its_tail_otherwise", "colormap_decodes_its_tail_otherwise",
                         "colormap_decodes_its_tail_otherwise: CMD_WRITE_PALETTE steps by its own entry size whatever "
                         "entry_size holds, needs no earlier call, reads no byte before or beyond its entries and writes none: "
                         "1 entry that ends where the source ends came out otherwise than in the whole palette of them: 3 "
                         "bytes differing from byte 0 (",
                         " 1 failed"},
        // So is a write as one element of all its bytes, which also takes the write of nothing for short.
        validate_refusal{"palette_as_one_element", "colormap_writes_a_palette_as_one_element",
                         "colormap_writes_a_palette_as_one_element: CMD_WRITE_PALETTE writes 3 bytes an entry in one block "
                         "write: a palette of 256 entries came in 1 block write (1 x 768 bytes), not one block write of 768 x "
                         "1 byte\n",
                         " 1 failed"},
        validate_refusal{"line_as_one_element", "image_writes_a_line_as_one_element",
                         "image_writes_a_line_as_one_element: CMD_WRITE_PICTURE writes the lines without their gaps, one "
                         "block write a line: 1 line of 0 bytes with gaps of 0 came in 1 block write (1 x 0 bytes), not 1 "
                         "block write of 0 x 1 byte, one a line\n",
                         " 1 failed"},
        // Lines left out are one finding: the writes of the others, which no stream cuts short,
        // are that finding too.
        validate_refusal{"ignores_planes", "image_ignores_planes",
                         "image_ignores_planes: CMD_WRITE_PICTURE writes the lines without their gaps, one block write a "
                         "line: ",
                         " 1 failed"},
        // A crash in a write, of a read beyond the source where it ends, is the finding; the same
        // fault's other bytes, where the source goes on, are that finding too.
        validate_refusal{"gap_taken_before_the_line", "image_skips_the_gap_first",
                         "image_skips_the_gap_first: CMD_WRITE_PICTURE writes the lines without their gaps, one block write a "
                         "line: crashed with ",
                         " 1 failed"},
        // Bytes put into the stream's buffer without a call: the import of the function behind it is
        // the finding, and the writes that the counter did not see are that finding too.
        validate_refusal{"puts_bytes_without_a_call", "colormap_puts_bytes",
                         "colormap_puts_bytes: imports no function that the contract forbids a plug-in: it imports ", " 1 failed",
                         "the GNU C library's inline putc_unlocked is not on Windows"},
        // A second export is one finding, where a DLL's export table also shows it by its ordinals.
        validate_refusal{"exports_a_helper", "colormap_exports_a_helper",
                         "colormap_exports_a_helper: exports process and nothing else: it exports ", " 1 failed", nullptr, false,
                         nullptr,
                         "colormap_exports_a_helper: exports process alone, by name, at ordinal 1: it exports palette_version at "
                         "ordinal 1, process at ordinal 2\n"},
        // A DLL of the compiler's that it needs is one finding, which also keeps it from loading.
        validate_refusal{"needs_the_compilers_dll", "colormap_needs_libssp",
                         "colormap_needs_libssp: takes fwrite from one C runtime (", " 1 failed, ", nullptr, false,
                         "only a Windows DLL names the compiler's DLLs that it needs"},
        validate_refusal{"lines_in_two_writes", "image_split_lines",
                         "image_split_lines: CMD_WRITE_PICTURE writes the lines without their gaps, one block write a line: "
                         "1 line of 1 byte with gaps of 0 came in 2 block writes (1 x 1 byte, 0 x 1 byte), not 1 block "
                         "write of 1 x 1 byte, one a line\n  repeat it: plughost validate --check picture-write --scenario "
                         "line_bytes=1,line_gap=0,rows=1,planes=1 ",
                         " 1 failed"},
        validate_refusal{"opens_a_file", "colormap_opens_file",
                         "colormap_opens_file: imports no function that the contract forbids a plug-in: it imports fopen (a "
                         "plug-in opens nothing), fclose (a plug-in only writes to its stream, with fwrite)",
                         " passed, "},
        // Where the sandbox stops a system call that no watched function made, each check that writes names it.
        validate_refusal{
            "opens_a_file_in_the_sandbox", "colormap_system_call",
            "colormap_system_call: CMD_WRITE_PALETTE writes 3 bytes an entry in one block write: it made the "
            "system call openat during CMD_WRITE_PALETTE, which opens, changes a name of the file system or starts a program",
            " failed", "Windows lets no process refuse its own system calls", true,
            "only x86's test plug-in makes a system call without the C library"},
        validate_refusal{
            "maps_memory_in_the_sandbox", "colormap_maps_memory",
            "colormap_maps_memory: CMD_WRITE_PALETTE writes 3 bytes an entry in one block write: it made the "
            "system call mmap during CMD_WRITE_PALETTE, which takes memory from the system (a plug-in allocates nothing)",
            " failed", "Windows lets no process refuse its own system calls", true,
            "only x86's test plug-in makes a system call without the C library"},
        validate_refusal{"reads_the_environment", "colormap_reads_environment",
                         "colormap_reads_environment: imports no function that the contract forbids a plug-in: it imports "
                         "getenv (a plug-in reads no environment)",
                         " failed"},
        validate_refusal{"reads_the_environment_table", "colormap_reads_the_environment_table",
                         "colormap_reads_the_environment_table: imports no function that the contract forbids a plug-in: "
                         "it imports environ (a plug-in reads no environment)",
                         " failed", "on Windows the table's address is a call of the runtime's, which the watch finds"},
        // The stream is written in the write commands alone, though a size query's record holds one.
        validate_refusal{"writes_in_the_size_query", "image_writes_when_sized",
                         "image_writes_when_sized: CMD_PICTURE_SIZE answers the source size: it called fwrite on its "
                         "record's stream during CMD_PICTURE_SIZE, which gives it none (a plug-in writes to its stream in "
                         "CMD_WRITE_PALETTE and CMD_WRITE_PICTURE alone)",
                         " 1 failed"},
        validate_refusal{"flushes_the_stream", "colormap_flushes",
                         "colormap_flushes: imports no function that the contract forbids a plug-in: it imports fflush (a "
                         "plug-in only writes to its stream, with fwrite)",
                         " failed"},
        validate_refusal{"steps_by_the_field", "colormap_entry_stride",
                         "colormap_entry_stride: CMD_WRITE_PALETTE steps by its own entry size whatever entry_size holds, "
                         "needs no earlier call, reads no byte before or beyond its entries and writes none: with entry_size "
                         "holding 1 before the "
                         "write, 16 entries came out as 48 bytes differing from byte 3",
                         " failed"},
        validate_refusal{
            "reads_a_source_of_no_entries", "colormap_reads_empty_source",
            "colormap_reads_empty_source: CMD_WRITE_PALETTE steps by its own entry size whatever entry_size "
            "holds, needs no earlier call, reads no byte before or beyond its entries and writes none: crashed with ",
            "\n  repeat it: plughost validate --check palette-stride --scenario entries=0,starts_a_page=0 "},
        validate_refusal{"reads_a_gap", "image_reads_gaps",
                         "image_reads_gaps: CMD_WRITE_PICTURE writes the lines without their gaps, one block write a line: "
                         "crashed with ",
                         // The last line's gap, which the source ends before.
                         "\n  repeat it: plughost validate --check picture-write --scenario "
                         "line_bytes=0,line_gap=1,rows=1,planes=1 "},
        validate_refusal{
            "reads_whole_groups_past_the_count", "colormap_reads_whole_groups",
            "colormap_reads_whole_groups: CMD_WRITE_PALETTE steps by its own entry size whatever entry_size "
            "holds, needs no earlier call, reads no byte before or beyond its entries and writes none: crashed with ",
            // A crash in a scenario names it, shrunk as far as it still crashes.
            "\n  repeat it: plughost validate --check palette-stride --scenario entries=1,starts_a_page=0 "},
        validate_refusal{"reads_before_the_source", "colormap_reads_before_the_source",
                         "colormap_reads_before_the_source: CMD_WRITE_PALETTE steps by its own entry size whatever "
                         "entry_size holds, needs no earlier call, reads no byte before or beyond its entries and writes "
                         "none: crashed with ",
                         "\n  repeat it: plughost validate --check palette-stride --scenario entries=1,starts_a_page=1 "},
        validate_refusal{"decodes_a_source_address_once", "colormap_source_cache",
                         "colormap_source_cache: CMD_WRITE_PALETTE steps by its own entry size whatever entry_size holds, "
                         "needs no earlier call, reads no byte before or beyond its entries and writes none: a source refilled "
                         "at the same address "
                         "after a write came out as what it held before, not as what it holds",
                         " 1 failed"},
        // A failure of a check with scenarios names the smallest that fails alone.
        validate_refusal{"keeps_a_short_write_in_error", "colormap_sticky_error",
                         "colormap_sticky_error: a short write sets error and ends the write, and the next call clears it: "
                         "a write of 1 entry to a stream that takes 0 of its 3 bytes: error is 1 after a good write after "
                         "it, not 0\n  repeat it: plughost validate --check short-write --scenario entries=1,takes=0 ",
                         " 1 failed"},
        // A failure that only a run of scenarios meets says so, and its command repeats the run.
        validate_refusal{"depends_on_earlier_calls", "colormap_wears_out",
                         "colormap_wears_out: a short write sets error and ends the write, and the next call clears it: a "
                         "write of ",
                         " (after the scenarios before it; alone it passes)\n  repeat it: plughost validate --check "
                         "short-write "},
        // So is one that only a long run meets.
        validate_refusal{"runs_out_after_many_calls", "image_runs_out_of_room",
                         "image_runs_out_of_room: calls of every command in any order, with anything in the fields they do "
                         "not read, answer as the first ones did: call ",
                         " 1 failed"},
        validate_refusal{"misses_a_partial_write", "colormap_misses_partial_writes",
                         "colormap_misses_partial_writes: a short write sets error and ends the write, and the next call "
                         "clears it: a write of 1 entry to a stream that takes 1 of its 3 bytes: error is 0 after it, not 1, "
                         "where it was 0 before\n",
                         " 1 failed"},
        validate_refusal{"retries_a_short_line", "image_retries_short_lines",
                         "image_retries_short_lines: a short write sets error and ends the write, and the next call clears "
                         "it: a write of 1 line of 2 bytes with gaps of 0 to a stream that takes 1 of its 2 bytes: it came in "
                         "2 block writes (2 x 1 byte, 1 x 1 byte), of which write 1 fell short: no write follows a short one"
                         "\n  repeat it: plughost validate --check short-write --scenario "
                         "line_bytes=2,line_gap=0,rows=1,planes=1,takes=1 ",
                         " 1 failed"},
        // Shrunk from the edges' INT32_MAX: the least line_bytes whose partial product leaves int32.
        validate_refusal{"saturates_a_partial_size", "image_size_in_steps",
                         "image_size_in_steps: CMD_PICTURE_SIZE answers the source size: the size of line_bytes 429496729, "
                         "line_gap 1, rows 5, planes 0 is 2147483647, not 0\n  repeat it: plughost validate --check "
                         "picture-size --scenario line_bytes=429496729,line_gap=1,rows=5,planes=0 ",
                         " 1 failed"},
        validate_refusal{"writes_gapless_lines_at_once", "image_gapless_in_one",
                         "image_gapless_in_one: CMD_WRITE_PICTURE writes the lines without their gaps, one block write a "
                         "line: 0 lines of 0 bytes with gaps of 0 came in 1 block write (0 x 1 byte), not none, for no line",
                         " 1 failed"},
        // Its copy, shared by every thread, fails the threads check too.
        validate_refusal{"writes_a_picture_source_address_once", "image_source_cache",
                         "image_source_cache: CMD_WRITE_PICTURE writes the lines without their gaps, one block write a line: "
                         "1 line of 1 byte with gaps of 0, its source refilled at the same address after a write of it, came "
                         "out as 1 byte, differing from byte 0: expected ",
                         "\n  repeat it: plughost validate --check picture-write --scenario "
                         "line_bytes=1,line_gap=0,rows=1,planes=1 "},
        // Alone each command answers as it should: only calls after other calls show it.
        validate_refusal{"depends_on_the_size_query_before", "image_trusts_the_size_query",
                         "image_trusts_the_size_query: calls of every command in any order, with anything in the fields they "
                         "do not read, answer as the first ones did: call ",
                         "\n  repeat it: plughost validate --check sequence --scenario calls="},
        validate_refusal{"skips_empty_lines", "image_skips_empty_lines",
                         "image_skips_empty_lines: CMD_WRITE_PICTURE writes the lines without their gaps, one block write a "
                         "line: 1 line of 0 bytes with gaps of 0 came in 0 block writes, not 1 block write of 0 x 1 byte, "
                         "one a line",
                         " 1 failed"},
        validate_refusal{"reads_the_source_of_no_rows", "image_peeks_at_the_source",
                         "image_peeks_at_the_source: CMD_WRITE_PICTURE writes the lines without their gaps, one block write "
                         "a line: crashed with ",
                         "\n  repeat it: plughost validate --check picture-write --scenario "
                         "line_bytes=0,line_gap=0,rows=0,planes=0 "},
        validate_refusal{"writes_on_after_a_short_write", "image_writes_on",
                         "image_writes_on: a short write sets error and ends the write, and the next call clears it: a write "
                         "of 2 lines of 1 byte with gaps of 0 to a stream that takes 0 of its 2 bytes: it came in 2 block "
                         "writes (1 x 1 byte, 1 x 1 byte), of which write 1 fell short: no write follows a short one",
                         " 1 failed"},
        validate_refusal{"reads_beyond_the_record", "colormap_reads_beyond_record",
                         "colormap_reads_beyond_record: no command touches a byte beyond the record's end: crashed with ",
                         " 1 failed"},
        validate_refusal{"keeps_the_record", "colormap_keeps_record",
                         "colormap_keeps_record: keeps no pointer to a record, source or stream after its call: crashed with ",
                         " 1 failed"},
        // A block write of nothing uses the stream all the same.
        validate_refusal{"keeps_the_stream", "colormap_keeps_stream",
                         "colormap_keeps_stream: keeps no pointer to a record, source or stream after its call: "
                         "CMD_WRITE_PALETTE with a stream of its own made 1 block write (0 x 1 byte) to the stream of an "
                         "earlier call\n",
                         " 1 failed"},
        validate_refusal{"changes_the_rounding_mode", "colormap_changes_rounding",
                         "colormap_changes_rounding: leaves the floating-point settings as it found them and gives the same "
                         "results in every rounding mode: after CMD_WRITE_PALETTE, ",
                         " 1 failed", nullptr, false, "only x86's test plug-in sets the rounding mode by an instruction"},
        // Its mode in every mode the host may have, not only in the one most hosts have.
        validate_refusal{"forces_rounding_to_nearest", "colormap_forces_rounding_to_nearest",
                         "colormap_forces_rounding_to_nearest: leaves the floating-point settings as it found them and gives "
                         "the same results in every rounding mode: with rounding down, ",
                         " 1 failed", nullptr, false, "only x86's test plug-in sets the rounding mode by an instruction"},
        validate_refusal{"depends_on_the_rounding_mode", "colormap_rounding",
                         "colormap_rounding: leaves the floating-point settings as it found them and gives the same results "
                         "in every rounding mode: with rounding down the results came out as ",
                         " 1 failed"},
        // A field the host wrote, changed: named, as its offset is this target's, and one finding,
        // the later checks that meet the same change not run.
        validate_refusal{"changes_a_field_of_the_host", "colormap_clears_the_count",
                         "colormap_clears_the_count: CMD_WRITE_PALETTE writes 3 bytes an entry in one block write: byte ",
                         " of the record (in entry_count) changed from 1 to 0, the cause of a failure above"},
        validate_refusal{"writes_to_its_source", "colormap_decodes_in_place",
                         "colormap_decodes_in_place: CMD_WRITE_PALETTE steps by its own entry size whatever entry_size holds, "
                         "needs no earlier call, reads no byte before or beyond its entries and writes none: crashed with ",
                         " 1 failed"},
        validate_refusal{"blocks_a_signal", "colormap_blocks_interrupts",
                         "colormap_blocks_interrupts: leaves what the process does with each signal as it found it: "
                         "CMD_WRITE_PALETTE changed what SIGINT does: the default became the default, blocked by the calling "
                         "thread\n",
                         " 1 failed", "Windows has no signal masks", false,
                         "only x86's test plug-in blocks a signal without a call"},
        validate_refusal{"changes_a_signal", "colormap_ignores_interrupts",
                         "colormap_ignores_interrupts: leaves what the process does with each signal as it found it: "
                         "CMD_WRITE_PALETTE changed what SIGINT does: the default became ignored",
                         " 1 failed", "only a call of the C runtime's signal changes a signal, which the watch finds first",
                         false, "only x86's test plug-in changes a signal without a call"},
        // A register that the caller keeps a value in, left changed: one finding, in the first check
        // that writes; the register and its values are each convention's own.
        validate_refusal{"changes_a_kept_register", "colormap_changes_a_kept_register",
                         "colormap_changes_a_kept_register: CMD_WRITE_PALETTE writes 3 bytes an entry in one block write: it "
                         "changed ",
                         "00001234), a register that a call keeps (process keeps to the platform's C calling convention, "
                         "PROCESS_CALL), the cause of a failure above",
                         nullptr, false, "plughost calls plainly on armel and 32-bit MIPS"},
        validate_refusal{"leaves_mmx_state", "colormap_skips_emms",
                         "colormap_skips_emms: CMD_WRITE_PALETTE writes 3 bytes an entry in one block write: it left x87 "
                         "registers in use during CMD_WRITE_PALETTE (tag word 0x",
                         "), where a call leaves them all empty: MMX code ends with EMMS (process keeps to the platform's C "
                         "calling convention, PROCESS_CALL), the cause of a failure above",
                         nullptr, false, "only x86 has MMX"},
        validate_refusal{"leaves_the_direction_flag_set", "colormap_leaves_direction_flag",
                         "colormap_leaves_direction_flag: CMD_WRITE_PALETTE writes 3 bytes an entry in one block write: it "
                         "left the direction flag set during CMD_WRITE_PALETTE, where a call leaves it clear (process keeps to "
                         "the platform's C calling convention, PROCESS_CALL)\n",
                         " 1 failed", nullptr, false, "only x86 has a direction flag"},
        validate_refusal{"removes_its_argument", "colormap_removes_its_argument",
                         "colormap_removes_its_argument: CMD_DESCRIBE writes a zero-ended text of at most 29 bytes and "
                         "nothing beyond it: it moved the stack pointer up by 4 bytes during CMD_DESCRIBE, as a callee that "
                         "removes its argument does, where its caller removes it (process keeps to the platform's C calling "
                         "convention, PROCESS_CALL)\n",
                         " 1 failed", nullptr, false, "only i386 has a convention of a callee that removes its argument"},
        // A call of any function of another library but those a plug-in may call is one finding,
        // in the first check that calls it; the checks after it do not run.
        validate_refusal{"calls_what_it_may_not", "colormap_calls_libm",
                         "colormap_calls_libm: CMD_WRITE_PALETTE writes 3 bytes an entry in one block write: it called "
                         "lround during CMD_WRITE_PALETTE (a plug-in calls nothing but fwrite, a string copy and what its "
                         "compiler calls of itself)\n",
                         " 1 failed, 9 not run (it called lround during CMD_WRITE_PALETTE",
                         "a Windows DLL's calls are watched for the functions the contract forbids"},
        // More functions than the watch has stand-ins for: refused, not watched in part, in one line.
        validate_refusal{"imports_more_than_is_watched", "colormap_imports_many",
                         "colormap_imports_many: CMD_DESCRIBE writes a zero-ended text of at most 29 bytes and nothing beyond "
                         "it: it imports ",
                         " 1 failed, 12 not run (it imports ",
                         "a Windows DLL of it would take functions that msvcrt.dll has not"},
        // The same on Windows, where the C runtime's qsort is as far from what a plug-in may call.
        validate_refusal{"calls_what_it_may_not_of_the_c_runtime", "colormap_sorts",
                         "colormap_sorts: CMD_WRITE_PALETTE writes 3 bytes an entry in one block write: it called qsort during "
                         "CMD_WRITE_PALETTE (a plug-in calls nothing but fwrite, a string copy and what its compiler calls of "
                         "itself)\n",
                         " 1 failed, 9 not run (it called qsort during CMD_WRITE_PALETTE"},
        validate_refusal{"shares_a_line_buffer_across_threads", "image_shared_line",
                         "image_shared_line: CMD_WRITE_PICTURE on 8 threads at once, each with its own record and stream, "
                         "writes as alone: on thread ",
                         " 1 failed"},
        validate_refusal{"shares_a_buffer_for_long_lines_across_threads", "image_shares_long_lines",
                         "image_shares_long_lines: CMD_WRITE_PICTURE on 8 threads at once, each with its own record and "
                         "stream, writes as alone: on thread ",
                         " 1 failed"},
        // free is also mingw-w64's start-up code's, whose import of it tells nothing.
        validate_refusal{"allocates", "colormap_allocates",
                         "colormap_allocates: imports no function that the contract forbids a plug-in: it imports malloc (a "
                         "plug-in allocates nothing)",
                         " 1 failed"},
        validate_refusal{"allocates_by_other_names", "colormap_allocates_otherwise",
                         "colormap_allocates_otherwise: imports no function that the contract forbids a plug-in: it imports "
                         "reallocarray (a plug-in allocates nothing), sbrk (a plug-in allocates nothing)",
                         " not run (it called sbrk during CMD_WRITE_PALETTE (a plug-in allocates nothing), the cause of a "
                         "failure above",
                         "Windows has neither function"},
        // The calls of a library it brings with it are its own: the watch sees them.
        // On Linux its import of dlsym fails the imports check; a DLL's start-up code imports
        // GetProcAddress, whose call during a command fails the first check that makes it.
        validate_refusal{"looks_up_an_allocator", "colormap_looks_up_allocator",
                         "colormap_looks_up_allocator: ", "(a plug-in calls no function that it looks up as it runs)"},
        validate_refusal{"brings_an_allocating_library", "colormap_brings_allocator",
                         "colormap_brings_allocator: imports no function that the contract forbids a plug-in: its library "
                         "libpalette_helper.so: it imports malloc (a plug-in allocates nothing), free (a plug-in allocates "
                         "nothing)",
                         " not run (it called malloc during CMD_WRITE_PALETTE (a plug-in allocates nothing), the cause of a "
                         "failure above",
                         "validate reads the libraries a plug-in brings with it from ELF files"},
        // An ELF file's init array; a DLL's constructor list, which mingw-w64's start-up code runs.
        validate_refusal{"constructor_of_its_own", "colormap_constructor",
                         "colormap_constructor: runs nothing of its own at load or unload: its init array holds 2 entries, "
                         "where the start-up code's own are 1: code of its own runs at load\n",
                         " 1 failed", nullptr, false, "a DLL of mingw-w64's start-up code is built with msvcrt alone",
                         "colormap_constructor: runs nothing of its own at load or unload: its constructor list holds 2 "
                         "entries, where the start-up code's own are 1: code of its own runs at load\n"},
        // A static object's destructor, registered for the unload, is the same finding as its constructor.
        validate_refusal{"static_object", "colormap_static_object",
                         "colormap_static_object: imports no function that the contract forbids a plug-in: it imports "
                         "__cxa_atexit (loading and unloading a plug-in run nothing of its own)\n",
                         " 1 failed", "validate reads what runs at load from an ELF file"},
        validate_refusal{"function_run_at_load", "colormap_init_function",
                         "colormap_init_function: runs nothing of its own at load or unload: the function that the loader "
                         "runs at load (DT_INIT) is not the start-up code's, which lies in its .init section: code of its own "
                         "runs at load\n",
                         " 1 failed", "validate reads what runs at load from an ELF file"},
        validate_refusal{"resolver_run_at_load", "colormap_load_resolver",
                         "colormap_load_resolver: runs nothing of its own at load or unload: it has an indirect function "
                         "(ifunc), whose resolver the loader runs at load",
                         " 1 failed", "validate reads what runs at load from an ELF file", false,
                         "MIPS has no indirect functions"},
        validate_refusal{"storage_of_each_thread", "colormap_thread_storage",
                         "colormap_thread_storage: keeps no storage of each thread's own: it has a TLS segment", " 1 failed",
                         "a DLL built by the kit's rules has no runtime to give it storage of each thread's own"}),
    [](const auto &info) { return std::string(info.param.what); });

// One mistake is one FAIL line: the checks after it that meet the same forbidden call, hang or
// crash did not run, and a note and the summary say why. The calls are seen as they are made, in
// every check that calls the plug-in.
TEST_F(plughost_test, validate_reports_each_cause_once_and_the_checks_it_spoils_as_not_run) {
    // One mistake, told in the three places where the output has to agree about it: the FAIL line,
    // the note on the checks that were not run, and the summary.
    struct cause_case {
        const char *library;
        std::string failure;  // the start of the one FAIL line of the cause
        std::string met;      // what the checks after it met, which kept them from running
        std::string named;    // what every FAIL line of the cause would name
    };
    // Two forbidden calls, a hang and a crash. The calls are found first among the library's
    // imports and met again when a check runs the plug-in, so their failure and met texts differ;
    // both still contain the name of the function, which is what gets counted.
    const cause_case cases[] = {
        {"colormap_allocates",
         "imports no function that the contract forbids a plug-in: it imports malloc (a plug-in allocates nothing)",
         "it called malloc during CMD_WRITE_PALETTE (a plug-in allocates nothing)", "malloc"},
        {"colormap_flushes",
         "imports no function that the contract forbids a plug-in: it imports fflush (a plug-in only writes to its stream, "
         "with fwrite)",
         "it called fflush during CMD_WRITE_PALETTE (a plug-in only writes to its stream, with fwrite)", "fflush"},
        {"colormap_write_hang",
         "CMD_WRITE_PALETTE writes 3 bytes an entry in one block write: CMD_WRITE_PALETTE did not return within 0.5 s",
         "CMD_WRITE_PALETTE did not return within 0.5 s (--timeout)", "did not return"},
        {"image_crash",
         "codes it does not answer change nothing but error: " + null_access_crash() + " during a command it does not answer",
         null_access_crash() + " during a command it does not answer", null_access_crash()},
    };
    for (const cause_case &each : cases) {
        // The limit of half a second is for the plug-in that hangs, and its expected texts repeat
        // the figure. Each case runs alone, so the summary is about that one cause.
        const run_result result = run({"validate", "--only-failed", "--timeout", "0.5", library(broken, each.library)});
        EXPECT_EQ(result.status, 1) << result;
        const std::string fail = "FAIL " + std::string(each.library) + ": ";
        // Accepts the failure as the first line or after a line end, as the order of the findings
        // is not the point here.
        EXPECT_TRUE(result.out.starts_with(fail + each.failure) ||
                    result.out.find("\n" + fail + each.failure) != std::string::npos)
            << result.out;
        std::size_t naming = 0;
        std::istringstream lines(result.out);
        for (std::string line; std::getline(lines, line);) {
            // Adds 1 for every FAIL line of this library that mentions the cause. Notes and the
            // summary name it too, but they do not start with FAIL and are not counted.
            naming += line.starts_with(fail) && line.find(each.named) != std::string::npos;
        }
        // None would mean that the mistake went unnoticed, and two that a later check reported the
        // same cause again.
        EXPECT_EQ(naming, 1u) << result.out;
        const std::string why = each.met + ", the cause of a failure above";
        EXPECT_NE(result.out.find("note " + std::string(each.library) + ": "), std::string::npos) << result.out;
        // The note gives how many checks were left out and why. The number is left open, so a new
        // check does not change this test.
        EXPECT_NE(result.out.find(" checks not run: " + why + "\n"), std::string::npos) << result.out;
        // Found from the end, because the searches below start here. The note further up holds the
        // same reason, so a search through all the output would not prove that the summary gives
        // it as well.
        const std::size_t summary = result.out.rfind("\nvalidate: ");
        ASSERT_NE(summary, std::string::npos) << result.out;
        EXPECT_NE(result.out.find(" not run (", summary), std::string::npos) << result.out;
        EXPECT_NE(result.out.find(why, summary), std::string::npos) << result.out;
    }
}

// Each FAIL line of a behaviour check is followed by the command that runs that check alone,
// which finds the same; an unknown check is refused, naming the checks there are.
TEST_F(plughost_test, validate_runs_one_check_alone_and_each_failure_says_how) {
    // A plug-in that keeps error set after a short write. Its failure needs very little, one entry
    // and a stream that takes nothing, which makes the shrunk scenario easy to predict.
    const std::string file = library(broken, "colormap_sticky_error");
    const run_result result = run({"validate", "--only-failed", "--timeout", "0.5", file});
    EXPECT_EQ(result.status, 1) << result;
    // The repeated command has to carry --timeout 0.5 because this run was given it: a failure may
    // depend on the limit.
    const std::string prefix = "\n  repeat it: plughost validate --timeout 0.5 --check ";
    const std::size_t at = result.out.find(prefix);
    ASSERT_NE(at, std::string::npos) << result.out;
    EXPECT_TRUE(result.out.starts_with("FAIL colormap_sticky_error: a short write sets error")) << result.out;
    // The rest of that line, from the check's name to the end. The prefix itself begins with a
    // line end at the position at, so the search for the closing one starts a character later.
    const std::string rest = result.out.substr(at + prefix.size(), result.out.find('\n', at + 1) - at - prefix.size());
    const std::string id = rest.substr(0, rest.find(' '));
    // After the name of the check come the scenario and then the path of the library, which may
    // contain spaces. That is why the line is cut from the front, piece by piece.
    std::string shown = rest.substr(rest.find(' ') + 1);
    // The scenario that failed, the smallest that fails alone.
    const std::string scenario_option = "--scenario ";
    // Everything below takes the scenario for granted, and cutting at a fixed length would go
    // wrong without it.
    ASSERT_TRUE(shown.starts_with(scenario_option)) << rest;
    const std::string scenario =
        shown.substr(scenario_option.size(), shown.find(' ', scenario_option.size()) - scenario_option.size());
    EXPECT_EQ(scenario, "entries=1,takes=0");
    // Drops the option, its value and the space behind them. What remains is the path, in quotes
    // if it needed them.
    shown = shown.substr(scenario_option.size() + scenario.size() + 1);
    // A path with a space or a quote in it is quoted as a shell reads it back.
    if (shown.starts_with("'")) {
        std::string unquoted;
        // Runs over what lies between the outer quotes, leaving out the first and the last
        // character.
        for (std::size_t k = 1; k + 1 < shown.size(); ++k) {
            // Inside single quotes a shell cannot take a quote, so one is written as four
            // characters: close, escaped quote, open again. They become one quote here, and with
            // the loop's own step k moves on by four. 'it'\''s' is read back as it's.
            if (shown.compare(k, 4, "'\\''") == 0) {
                unquoted += '\'';
                k += 3;
            } else {
                unquoted += shown[k];
            }
        }
        shown = unquoted;
    }
    EXPECT_EQ(id, "short-write");
    // Compared with the path that was given, not with the text in the output, so the quoting has
    // to be reversible.
    EXPECT_EQ(shown, file);
    // Runs the command from the pieces that were cut out of the message, not from constants. This
    // is what shows that the advice printed to the user works as it stands.
    const run_result alone = run({"validate", "--timeout", "0.5", "--check", id, "--scenario", scenario, shown});
    EXPECT_EQ(alone.status, 1) << alone;
    EXPECT_NE(alone.out.find("FAIL colormap_sticky_error: a short write sets error and ends the write, and the next call "
                             "clears it: a write of 1 entry to a stream that takes 0 of its 3 bytes: error is 1 after a good "
                             "write after it, not 0\n"),
              std::string::npos)
        << alone.out;
    // One check, one failure and nothing else in the summary, so the other checks were not run.
    EXPECT_NE(alone.out.find("\nvalidate: 0 passed, 1 failed\n"), std::string::npos) << alone.out;
    // That scenario alone, with error kept from no earlier write, passes.
    const run_result passing = run({"validate", "--check", id, "--scenario", "entries=4,takes=12", shown});
    // Four entries are 4 x 3 = 12 bytes, and a stream that takes 12 takes all of them. Nothing
    // falls short, so even this plug-in has no old error to keep.
    EXPECT_EQ(passing.status, 0) << passing;
    const run_result unknown = run({"validate", "--check", "short-writes", file});
    EXPECT_EQ(unknown.status, 2) << unknown;
    // Ends after the first two names, so that adding a check to the list does not break the test.
    EXPECT_TRUE(unknown.err.starts_with("plughost: validate: --check short-writes is no check; the checks are load, exports, "))
        << unknown.err;
}

// --scenario names one scenario of the one check asked for, every number within its limits; the
// seed and the number of random scenarios are whole numbers. Anything else is refused in a line.
TEST_F(plughost_test, validate_refuses_a_scenario_it_cannot_run) {
    // The library can be loaded and has a check with scenarios, so each refusal below is due to
    // the options and not to the file.
    const std::string file = library(broken, "colormap_sticky_error");
    // Options and the start of the message for each. The limits apply to the numbers one by one
    // and to what they span together: 2097152 x 128 = 268435456 bytes is four times the 64 MiB
    // allowed, and 131072 x 2 lines are twice the limit. For the short-write check the message
    // explains the scenario for both kinds of plug-in, as the check serves both.
    const struct {
        std::vector<std::string> options;
        std::string refusal;
    } cases[] = {
        {{"--scenario", "entries=1,takes=0"},
         "--scenario needs --check ID of a check with scenarios (picture-size, picture-write, palette-stride, short-write, "
         "sequence)"},
        {{"--check", "describe", "--scenario", "entries=1,takes=0"},
         "--scenario needs --check ID of a check with scenarios (picture-size, picture-write, palette-stride, "
         "short-write, sequence)"},
        {{"--check", "picture-size", "--scenario", "line_bytes=1,line_gap=0,rows=1,planes=2147483648"},
         "--scenario line_bytes=1,line_gap=0,rows=1,planes=2147483648 is no scenario of picture-size: of a picture "
         "plug-in, planes is 2147483648, not a whole number from -2147483648 to 2147483647"},
        // Each number within its limits, the source they span beyond its own.
        {{"--check", "picture-write", "--scenario", "line_bytes=2097152,line_gap=0,rows=128,planes=1"},
         "--scenario line_bytes=2097152,line_gap=0,rows=128,planes=1 is no scenario of picture-write: of a picture "
         "plug-in, its source of (line_bytes + line_gap) x rows x planes = 268435456 bytes is more than 67108864 (64 MiB)"},
        {{"--check", "picture-write", "--scenario", "line_bytes=0,line_gap=0,rows=131072,planes=2"},
         "--scenario line_bytes=0,line_gap=0,rows=131072,planes=2 is no scenario of picture-write: of a picture plug-in, "
         "its rows x planes = 262144 lines are more than 131072"},
        {{"--check", "short-write", "--scenario", "entries=1"},
         "--scenario entries=1 is no scenario of short-write: of a palette plug-in, a scenario gives every number of "
         "entries=N,takes=N; of a picture plug-in, \"entries=1\" is no NAME=N of this check's scenarios, which are "
         "line_bytes=N,line_gap=N,rows=N,planes=N,takes=N"},
        {{"--check", "short-write", "--scenario", "entries=257,takes=0"},
         "--scenario entries=257,takes=0 is no scenario of short-write: of a palette plug-in, entries is 257, not a whole "
         "number from 0 to 256; "},
        {{"--check", "short-write", "--scenario", "entries=1,entries=2"},
         "--scenario entries=1,entries=2 is no scenario of short-write: of a palette plug-in, entries is given twice; "},
        {{"--check", "short-write", "--scenario", "entries=x,takes=0"},
         "--scenario entries=x,takes=0 is no scenario of short-write: of a palette plug-in, entries is x, not a whole "},
        {{"--seed", "-1"}, "--seed "},
        {{"--scenarios", "100001"}, "--scenarios "},
    };
    for (const auto &each : cases) {
        std::vector<std::string> words = {"validate"};
        words.insert(words.end(), each.options.begin(), each.options.end());
        // The file goes last, behind the options of the case, so that an option's value is not
        // taken for a library or the other way round.
        words.push_back(file);
        const run_result refused = run(words);
        EXPECT_EQ(refused.status, 2) << refused;
        // Only the start is compared: the texts for --seed and --scenarios stop after the option's
        // name, and some others before the part about picture plug-ins.
        EXPECT_TRUE(refused.err.starts_with("plughost: validate: " + each.refusal)) << refused.err;
        // One line end in all, so the refusal is a single line however much it explains.
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        // Nothing on standard output: the scenario is refused before any check has run.
        EXPECT_EQ(refused.out, "");
    }
}

// A correct plug-in built as people build shared libraries, with the toolchain's standard
// start-up code (on Windows mingw-w64's, with its TLS directory and the imports of its own),
// passes: that code is no fault.
TEST_F(plughost_test, validate_passes_a_plugin_built_with_the_toolchains_start_up_code) {
    const std::string file = library(broken, "colormap_usual_build");
    // Skips where the build made no such library, and the run below would then fail for a missing
    // file and not for a finding.
    if (!fs::exists(file)) {
        GTEST_SKIP() << "mingw-w64's usual start-up code is msvcrt's, and this tree's runtime is another";
    }
    // Runs without --only-failed, because the checks below look for the PASS lines.
    const run_result result = run({"validate", file});
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_EQ(result.out.find("FAIL"), std::string::npos) << result.out;
    // The check most likely to mistake start-up code for the plug-in's own, as that code may bring
    // a TLS directory along.
    EXPECT_NE(result.out.find("PASS colormap_usual_build: keeps no storage of each thread's own\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find(" passed, 0 failed"), std::string::npos) << result.out;
    // The name begins with colormap_, so the note about a missing prefix must not appear. The
    // renamed copy below is the opposite case.
    EXPECT_EQ(result.out.find(" prefix"), std::string::npos) << result.out;
    // The same library under a name that tells no kind: it is asked, and a note says that hosts cannot.
    fs::copy_file(file, path("triplets" + target().suffix));
    // The file name no longer says that this is a palette plug-in, yet the palette check has to
    // run. Its PASS line, under the new name triplets, shows that the kind was found by asking the
    // library.
    const run_result renamed = run({"validate", path("triplets" + target().suffix)});
    EXPECT_EQ(renamed.status, 0) << renamed;
    EXPECT_NE(renamed.out.find("PASS triplets: CMD_WRITE_PALETTE writes 3 bytes an entry in one block write\n"),
              std::string::npos)
        << renamed.out;
    // The name is a matter for a note and not a failure: the run above still ends with status 0.
    EXPECT_NE(renamed.out.find("note triplets: its name has no colormap_ or image_ prefix: a host cannot tell its kind, "
                               "and plughost list skips it\n"),
              std::string::npos)
        << renamed.out;
}

// Visual C++'s DLL start-up with the runtime in DLLs (/MD), as a DLL that copies its imports
// and the calls of its entry at load and unload has it, is no fault either.
TEST_F(plughost_test, validate_passes_a_plugin_with_the_start_up_code_of_visual_cpp) {
    const std::string file = library(broken, "colormap_visual_start_up");
    // The library is missing where the target does not use that runtime, and the test is skipped
    // rather than failed.
    if (!fs::exists(file)) {
        GTEST_SKIP() << "Visual C++'s start-up code runs on Windows, with the Universal CRT";
    }
    const run_result result = run({"validate", file});
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_EQ(result.out.find("FAIL"), std::string::npos) << result.out;
    // The start-up code brings imports of its own, and they must not be held against the plug-in.
    EXPECT_NE(result.out.find("PASS colormap_visual_start_up: imports no function that the contract forbids a plug-in\n"),
              std::string::npos)
        << result.out;
    // The entry code runs both when the library is loaded and when it is unloaded, so both are
    // covered by this line.
    EXPECT_NE(result.out.find("PASS colormap_visual_start_up: loads and unloads\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(" passed, 0 failed"), std::string::npos) << result.out;
}

// Reads that change nothing the plug-in writes, and writes that it undoes before it returns,
// seen by watchpoints on the fields.
TEST_F(plughost_test, validate_fails_plugins_that_touch_what_the_contract_keeps_from_them) {
    // The title of the check, which stands in front of every reason below. The cases differ only
    // in what was touched, how and why it is forbidden.
    const std::string watchpoints_title =
        "no command touches the host's private bytes, writes a field of the host's or reads one the contract keeps from it";
    // The field's offsets in the record of 4-byte and of 8-byte addresses.
    const struct {
        const char *name;
        const char *access;
        // Where the field starts in the record, in bytes. In all four cases the second offset is
        // 12 more than the first, so a field added in front of them moves both columns.
        std::size_t at32, at64;
        const char *why;
    } cases[] = {
        {"colormap_reads_private", "CMD_WRITE_PALETTE touched host_private2", 280, 292,
         "the host's own, which no plug-in reads or writes"},
        {"image_reads_picture_size", "CMD_WRITE_PICTURE touched picture_size", 292, 304,
         "which no write reads and the picture plug-in only writes, in CMD_PICTURE_SIZE"},
        {"colormap_reads_rows", "CMD_WRITE_PALETTE touched rows", 284, 296, "which a palette plug-in never reads"},
        {"colormap_borrows_the_count", "CMD_WRITE_PALETTE wrote entry_count", 300, 312,
         "which the host writes and a plug-in only reads"},
    };
    for (const auto &each : cases) {
        const run_result result = run({"validate", "--only-failed", library(broken, each.name)});
        // Looked at for every case before anything is expected. If watchpoints are not to be had,
        // as under some emulators or virtual machines, no case could fail as it should.
        if (const std::size_t not_run = result.out.find(" not run (the system gives no hardware watchpoints");
            not_run != std::string::npos) {
            // The reason for skipping is the end of plughost's own output, which says what the
            // system refused.
            GTEST_SKIP() << result.out.substr(not_run);
        }
        // Goes by the target's address size and not by sizeof(void *) here, as the plughost under
        // test may be of another width than this program.
        const std::size_t at = target_address_bytes() == 4 ? each.at32 : each.at64;
        // Each of the fields is four bytes long, hence at + 3: for host_private2 with 4-byte
        // addresses the text reads bytes 280 to 283.
        const std::string reason =
            std::string(each.access) + " (bytes " + std::to_string(at) + " to " + std::to_string(at + 3) + "), " + each.why;
        EXPECT_EQ(result.status, 1) << result;
        EXPECT_NE(result.out.find("FAIL " + std::string(each.name) + ": " + watchpoints_title + ": " + reason + "\n"),
                  std::string::npos)
            << result;
        // A forbidden access is one finding. The plug-ins leave correct output behind, so no other
        // check has anything to report.
        EXPECT_NE(result.out.find(" 1 failed"), std::string::npos) << result;
    }
}

// A plug-in that crashes or hangs in a job is named, and what was there before stays.
TEST_F(plughost_test, a_plugin_that_crashes_or_hangs_is_named_and_the_old_output_stays) {
    // Eight rows of lines of 8 bytes in one plane need 64 bytes, exactly what the file has. The
    // picture run thus gets as far as calling the plug-in and does not end with a message about
    // the input.
    write_bytes(path("source.bin"), bytes(64, 7));
    write_bytes(path("out"), {'k', 'e', 'e', 'p'});
    const run_result crashed = run({"picture", "image_write_crash", path("source.bin"), "-o", path("out"), "--line-bytes", "8",
                                    "--line-gap", "0", "--rows", "8", "--planes", "1", "--plugins", broken});
    // A crash has a status of its own, neither success nor the 1 of ordinary errors, so a script
    // can tell a broken plug-in from a bad input. The exact value is left open.
    EXPECT_NE(crashed.status, 0);
    EXPECT_NE(crashed.status, 1);
    // The whole of standard error: the plug-in's name and how it crashed, in a single line.
    EXPECT_EQ(crashed.err, "plughost: image_write_crash: " + null_access_crash() + "\n");
    // The plug-in does not return by itself, so the run ends only because of the limit. Half a
    // second keeps the test short, and the message has to repeat the figure.
    const run_result hung =
        run({"palette", "colormap_write_hang", path("source.bin"), "-o", path("out"), "--timeout", "0.5", "--plugins", broken});
    // A hang is reported with the ordinary status 1, unlike the crash above.
    EXPECT_EQ(hung.status, 1);
    EXPECT_EQ(hung.err, "plughost: colormap_write_hang: did not return within 0.5 s (--timeout)\n");
    // Checked once after both runs: neither the crash nor the hang may have opened the old output
    // for writing or put a partial result in its place.
    EXPECT_EQ(read_text(path("out")), "keep");
    EXPECT_EQ(left_files(), (std::vector<std::string>{"out", "source.bin"})) << "no temporary file is left";
}

}  // namespace

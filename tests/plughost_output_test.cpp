// SPDX-License-Identifier: MIT
// Where plughost's output goes and how a run ends: like a shell redirection, never half-written,
// and a validator and a listing that go on past a plug-in that crashes or hangs.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "iff_writer.h"
#include "known_plugins.h"
#include "plughost_fixture.h"

namespace {

using namespace plughost_fixture;

// A suite of its own: the fixture is this file's copy.
class plughost_run : public plughost_test {};

constexpr uid_t nobody = 65534;

std::vector<std::string> palette_to(const std::string &output) {
    return {"palette", "colormap_word12", samples + "/palette_word12.bin", "-o", output};
}

bytes sample_triplets() {
    const bytes words = read_bytes(samples + "/palette_word12.bin");
    return reference_triplets(*find_known_plugin("colormap_word12"), words.data(), words.size() / 2);
}

TEST_F(plughost_run, without_an_output_the_result_goes_to_standard_output_but_not_to_a_terminal) {
    const run_result piped = run({"palette", "colormap_word12", samples + "/palette_word12.bin"});
    ASSERT_EQ(piped.status, 0) << piped;
    EXPECT_EQ(bytes(piped.out.begin(), piped.out.end()), sample_triplets());

    int terminal = -1;
    int device = -1;
    ASSERT_EQ(openpty(&terminal, &device, nullptr, nullptr, nullptr), 0);
    const std::string device_path = ttyname(device);
    for (const char *format : {"raw", "png"}) {
        const run_result refused =
            run({"palette", "colormap_word12", samples + "/palette_word12.bin", "--format", format}, "/dev/null", device_path);
        EXPECT_EQ(refused.status, 2) << format;
        EXPECT_EQ(refused.err,
                  "plughost: palette: standard output is a terminal: show the colours with --format hex, or "
                  "name an output file with -o FILE\n");
    }
    const run_result lines = run({"picture", "image_planerows", samples + "/palette_word12.bin", "--line-bytes", "2",
                                  "--line-gap", "0", "--rows", "16", "--planes", "1"},
                                 "/dev/null", device_path);
    EXPECT_EQ(lines.status, 2) << lines;
    EXPECT_EQ(lines.err, "plughost: standard output is a terminal: name an output file with -o FILE, or redirect it\n");
    const run_result hex =
        run({"palette", "colormap_word12", samples + "/palette_word12.bin", "--format", "hex"}, "/dev/null", device_path);
    EXPECT_EQ(hex.status, 0) << "text may go to a terminal: " << hex;
    close(device);
    close(terminal);
}

TEST_F(plughost_run, a_symbolic_link_keeps_pointing_at_the_file_it_names_which_gets_the_output) {
    write_bytes(path("real.bin"), {'o', 'l', 'd'});
    fs::create_symlink("real.bin", work / "link.bin");
    const run_result result = run(palette_to(path("link.bin")));
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_TRUE(fs::is_symlink(work / "link.bin"));
    EXPECT_EQ(read_bytes(path("real.bin")), sample_triplets());
}

TEST_F(plughost_run, a_file_with_other_hard_links_is_written_in_place) {
    write_bytes(path("first.bin"), {'o', 'l', 'd'});
    fs::create_hard_link(work / "first.bin", work / "second.bin");
    struct stat before {};
    stat(path("first.bin").c_str(), &before);
    const run_result result = run(palette_to(path("second.bin")));
    ASSERT_EQ(result.status, 0) << result;
    struct stat after {};
    stat(path("second.bin").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(read_bytes(path("first.bin")), sample_triplets());
}

TEST_F(plughost_run, a_replaced_file_keeps_its_mode_and_owner) {
    write_bytes(path("out.bin"), {'o', 'l', 'd'});
    chmod(path("out.bin").c_str(), 0640);
    const bool root = getuid() == 0;
    if (root) {
        ASSERT_EQ(chown(path("out.bin").c_str(), 1234, 4321), 0);
    }
    const run_result result = run(palette_to(path("out.bin")));
    ASSERT_EQ(result.status, 0) << result;
    struct stat after {};
    stat(path("out.bin").c_str(), &after);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(after.st_uid, 1234u);
        EXPECT_EQ(after.st_gid, 4321u);
    }
    EXPECT_EQ(read_bytes(path("out.bin")), sample_triplets());
}

// Runs as another user work in a scratch folder of their own under /tmp, with copies of plughost,
// the plug-ins, the sample palette and the folders of plughost's libraries that the user cannot
// reach, so that they pass wherever the checkout lies (a clone in a folder that other users cannot
// enter included).
class plughost_as_nobody : public plughost_run {
protected:
    fs::path scratch;
    std::string library_path;  // for the runs as nobody

    void SetUp() override {
        plughost_run::SetUp();
        if (getuid() != 0) {
            GTEST_SKIP() << "needs root, to run plughost as another user";
        }
        char folder[] = "/tmp/plughost-as-nobody-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        scratch = folder;
        fs::create_directories(scratch / "bin");
        fs::create_directories(scratch / "lib");
        fs::copy_file(target().command.back(), scratch / "bin/plughost");
        fs::copy(plugins, scratch / "lib/palette-picture-plugins", fs::copy_options::recursive);
        fs::copy_file(samples + "/palette_word12.bin", scratch / "palette_word12.bin");
        std::size_t copies = 0;
        for (const std::string &libraries : split(PLUGHOST_LIBRARY_FOLDERS, ':')) {
            if (!libraries.empty() && !nobody_reaches(libraries)) {
                const fs::path copy = scratch / "lib" / ("libraries-" + std::to_string(++copies));
                fs::copy(libraries, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
                library_path += (library_path.empty() ? "" : ":") + copy.string();
            }
        }
        for (const auto &entry : fs::recursive_directory_iterator(scratch)) {
            if (!entry.is_symlink()) {
                chmod(entry.path().c_str(), 0755);
            }
        }
        chmod(folder, 0755);
    }
    void TearDown() override {
        if (!scratch.empty()) {
            fs::remove_all(scratch);
        }
        plughost_run::TearDown();
    }
    static std::vector<std::string> split(const std::string &list, char separator) {
        std::vector<std::string> parts(1);
        for (const char c : list) {
            if (c == separator) {
                parts.emplace_back();
            } else {
                parts.back().push_back(c);
            }
        }
        return parts;
    }
    // Whether nobody may open files in `folder`.
    static bool nobody_reaches(const std::string &folder) {
        const pid_t child = fork();
        if (child == 0) {
            _exit(setgid(nobody) == 0 && setuid(nobody) == 0 && access(folder.c_str(), R_OK | X_OK) == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::string in_scratch(const std::string &name) const { return (scratch / name).string(); }
    // plughost's palette command as nobody, writing the sample palette to `output`.
    run_result palette_as_nobody(const std::string &output) const {
        const char *outer = std::getenv("LD_LIBRARY_PATH");
        const std::string kept = outer != nullptr ? outer : "";
        if (!library_path.empty()) {
            setenv("LD_LIBRARY_PATH", (library_path + (kept.empty() ? "" : ":" + kept)).c_str(), 1);
        }
        const pid_t child = start_command(
            {in_scratch("bin/plughost"), "palette", "colormap_word12", in_scratch("palette_word12.bin"), "-o", output}, "",
            nobody);
        outer != nullptr ? setenv("LD_LIBRARY_PATH", kept.c_str(), 1) : unsetenv("LD_LIBRARY_PATH");
        return finish(child);
    }
};

TEST_F(plughost_as_nobody, permissions_decide_as_they_do_for_a_redirection) {
    // A writable file in a folder that takes no new file: written in place.
    fs::create_directory(scratch / "closed");
    write_bytes(in_scratch("closed/open.bin"), {'o', 'l', 'd'});
    chmod(in_scratch("closed/open.bin").c_str(), 0666);
    chmod(in_scratch("closed").c_str(), 0755);
    run_result result = palette_as_nobody(in_scratch("closed/open.bin"));
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_EQ(read_bytes(in_scratch("closed/open.bin")), sample_triplets());
    // Another user's read-only file in a folder that anyone may write: refused, and kept.
    fs::create_directory(scratch / "shared");
    chmod(in_scratch("shared").c_str(), 0777);
    write_bytes(in_scratch("shared/theirs.bin"), {'o', 'l', 'd'});
    chmod(in_scratch("shared/theirs.bin").c_str(), 0444);
    result = palette_as_nobody(in_scratch("shared/theirs.bin"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "plughost: " + in_scratch("shared/theirs.bin") + ": cannot be written: Permission denied\n");
    EXPECT_EQ(read_text(in_scratch("shared/theirs.bin")), "old");
}

TEST_F(plughost_as_nobody, a_file_in_a_sticky_folder_that_others_own_is_written_in_place) {
    // A sticky folder of root's, like /tmp, and in it a file that user 12345 owns and nobody may
    // write: nobody may not rename another file over it, so the result is written in place.
    const std::string sticky = in_scratch("sticky");
    fs::create_directory(sticky);
    chmod(sticky.c_str(), 01777);
    const std::string theirs = sticky + "/theirs.bin";
    write_bytes(theirs, {'o', 'l', 'd'});
    chmod(theirs.c_str(), 0666);
    ASSERT_EQ(chown(theirs.c_str(), 12345, 12345), 0);
    const run_result result = palette_as_nobody(theirs);
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_EQ(read_bytes(theirs), sample_triplets());
    struct stat after {};
    ASSERT_EQ(stat(theirs.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 12345u) << "the same file, still theirs";
}

TEST_F(plughost_run, an_interrupted_run_leaves_no_temporary_file_and_the_old_output) {
    // A picture large enough that its PNG takes a while to write: 16000 x 3000 pixels, 1 plane.
    write_bytes(path("big.bin"), bytes(2000 * 3000, 0x5A));
    write_bytes(path("grey.bin"), {0, 0, 0, 255, 255, 255});
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1}) {
        write_bytes(path("out.png"), {'o', 'l', 'd'});
        const pid_t child =
            start({"render", path("big.bin"), "-o", path("out.png"), "--line-bytes", "2000", "--line-gap", "0", "--rows", "3000",
                   "--planes", "1", "--palette", path("grey.bin"), "--palette-plugin", "colormap_triple24"});
        // Waits for the temporary file beside out.png, then interrupts the run.
        bool seen = false;
        for (int wait = 0; wait < 20000 && !seen; ++wait) {
            for (const std::string &name : left_files()) {
                seen = seen || name.starts_with(".plughost-");
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        ASSERT_TRUE(seen) << "signal " << signal_number << ": no temporary file appeared";
        kill(child, signal_number);
        const run_result result = finish(child);
        EXPECT_EQ(result.status, 128 + signal_number) << "ended by the signal, as a shell expects";
        std::vector<std::string> left = left_files();
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"big.bin", "grey.bin", "out.png"})) << "signal " << signal_number;
        EXPECT_EQ(read_text(path("out.png")), "old") << "signal " << signal_number;
    }
}

TEST_F(plughost_run, a_file_size_limit_fails_the_write_in_one_line_and_leaves_the_old_output) {
    // Pixels that do not compress, so that the PNG passes the limit of 64 KiB.
    bytes noise(200 * 800);
    for (std::size_t k = 0; k < noise.size(); ++k) {
        noise[k] = static_cast<unsigned char>((k * 2654435761u) >> 13);
    }
    write_bytes(path("noise.bin"), noise);
    write_bytes(path("grey.bin"), {0, 0, 0, 255, 255, 255});
    write_bytes(path("out.png"), {'o', 'l', 'd'});
    const run_result result =
        finish(start({"render", path("noise.bin"), "-o", path("out.png"), "--line-bytes", "200", "--line-gap", "0", "--rows",
                      "800", "--planes", "1", "--palette", path("grey.bin"), "--palette-plugin", "colormap_triple24"},
                     "", getuid(), 64 * 1024));
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.err, "plughost: " + path("out.png") + ": cannot be written: File too large\n");
    EXPECT_EQ(read_text(path("out.png")), "old");
    std::vector<std::string> left = left_files();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"grey.bin", "noise.bin", "out.png"}));
}

// Output that cannot reach standard output fails the run, whatever the command.
TEST_F(plughost_run, standard_output_that_cannot_be_written_fails_every_command) {
    const std::string palette = samples + "/palette_word12.bin";
    const std::string picture = samples + "/picture_320x200x4.bin";
    const std::vector<std::vector<std::string>> commands = {
        {"--help"},
        {"--version"},
        {"list"},
        {"palette", "colormap_word12", palette, "--format", "hex"},
        {"picture", "image_planerows", picture, "--line-bytes", "40", "--line-gap", "2", "--rows", "200", "--planes", "4"},
        {"render", picture, "--line-bytes", "40", "--line-gap", "2", "--rows", "200", "--planes", "4", "--palette", palette,
         "--palette-plugin", "colormap_word12"},
        {"validate", library(plugins, "colormap_word9")},
    };
    for (const std::vector<std::string> &words : commands) {
        const run_result result = run(words, "/dev/null", "/dev/full");
        EXPECT_EQ(result.status, 1) << words[0];
        EXPECT_EQ(result.err, "plughost: standard output: cannot be written: No space left on device\n") << words[0];
    }
}

// No input, however endless, is read further than its job needs.
TEST_F(plughost_run, an_endless_input_is_refused_or_read_only_as_far_as_needed) {
    const std::string palette = samples + "/palette_word12.bin";
    struct endless_case {
        std::vector<std::string> words;
        int status;
        std::string err;
    };
    const endless_case cases[] = {
        {{"palette", "colormap_word12", "/dev/zero", "-o", path("p.raw")},
         1,
         "plughost: /dev/zero: more than 512 bytes after offset 0; a palette holds at most 256 entries of 2 bytes\n"},
        {{"palette", "colormap_word12", "/dev/zero", "--count", "3", "-o", path("p.raw")},
         0,
         "plughost: warning: /dev/zero: more bytes after the 3 entries are left over (--strict makes this an error)\n"},
        {{"picture", "image_planerows", "/dev/zero", "--line-bytes", "4", "--line-gap", "0", "--rows", "2", "--planes", "1",
          "--strict", "-o", path("p.raw")},
         1,
         "plughost: /dev/zero: more bytes after the picture are left over (--strict)\n"},
        {{"render", "/dev/zero", "-o", path("p.png")},
         1,
         "plughost: /dev/zero: not an IFF picture (it starts with 00 00 00 00)\n"},
        {{"render", palette, "-o", path("p.png"), "--line-bytes", "4", "--line-gap", "0", "--rows", "4", "--planes", "1",
          "--palette", "/dev/zero", "--palette-plugin", "colormap_triple24"},
         1,
         "plughost: /dev/zero: more than 768 bytes after offset 0; a palette holds at most 256 entries of 3 bytes\n"},
        {{"render", palette, "-o", path("p.png"), "--line-bytes", "125000", "--line-gap", "0", "--rows", "17179", "--planes", "1",
          "--palette", palette, "--palette-plugin", "colormap_word12"},
         2,
         "plughost: render: a picture of 1000000 x 17179 pixels; plughost renders at most 268435456 (16384 x 16384)\n"},
    };
    for (const endless_case &each : cases) {
        const run_result result = run(each.words);
        EXPECT_EQ(result.status, each.status) << each.words[0] << " " << each.words[1];
        EXPECT_EQ(result.err, each.err);
    }
    // An IFF picture followed by bytes without end: what follows its FORM is read only so far.
    ASSERT_EQ(mkfifo(path("endless.iff").c_str(), 0600), 0);
    // The writer learns of plughost's end from a failed write, not from a signal.
    const auto previous_action = std::signal(SIGPIPE, SIG_IGN);
    std::thread writer([&] {
        FILE *fifo = std::fopen(path("endless.iff").c_str(), "wb");
        ilbm_plan plan;
        plan.width = 16;
        plan.pixels.assign(16, 1);
        plan.colour_map = {1, 2, 3, 4, 5, 6};
        const bytes file = build_ilbm(plan);
        std::fwrite(file.data(), 1, file.size(), fifo);
        const bytes zeros(65536, 0);
        while (std::fwrite(zeros.data(), 1, zeros.size(), fifo) == zeros.size()) {
        }
        std::fclose(fifo);
    });
    const run_result picture = run({"render", path("endless.iff"), "-o", path("endless.png")});
    writer.join();
    std::signal(SIGPIPE, previous_action);
    EXPECT_EQ(picture.status, 0);
    EXPECT_EQ(picture.err, "plughost: warning: " + path("endless.iff") +
                               ": more than 1 MiB after its FORM are left over (--strict makes this an error)\n");
    const run_result checked = run({"validate", "/dev/zero"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.out.find("FAIL zero: is a shared library: it is a device, not a regular file\n"), std::string::npos)
        << checked.out;
}

// The temporary name is short: an output name as long as a folder takes works as with a redirection.
TEST_F(plughost_run, an_output_name_as_long_as_the_folder_takes_works) {
    const std::string longest = path(std::string(251, 'n') + ".raw");
    const run_result result = run({"palette", "colormap_word12", samples + "/palette_word12.bin", "-o", longest});
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_EQ(read_bytes(longest), sample_triplets());
}

TEST_F(plughost_run, follows_the_conventions_of_the_command_line) {
    const run_result version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "plughost " PLUGHOST_VERSION "\n");
    // After --, a word that starts with - is a file.
    write_bytes(path("-entries.bin"), {0x0A, 0xBC});
    const run_result after_dashes =
        finish(start({"palette", "colormap_word12", "--format", "hex", "-o", "-", "--", "-entries.bin"}, work.string()));
    EXPECT_EQ(after_dashes.status, 0) << after_dashes;
    EXPECT_EQ(after_dashes.out, "  0  a0 b0 c0\n");
    const run_result equals = run({"palette", "colormap_word12", path("-entries.bin"), "--format=hex", "--output=-"});
    EXPECT_EQ(equals.out, "  0  a0 b0 c0\n") << equals;
}

// The habits of getopt and of the tools people know.
TEST_F(plughost_run, keeps_the_habits_of_the_command_line) {
    const std::string input = samples + "/palette_word12.bin";
    EXPECT_EQ(run({"-V"}).out, "plughost " PLUGHOST_VERSION "\n");
    EXPECT_EQ(run({"-h"}).out, run({"--help"}).out);
    const run_result help = run({"help", "palette"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, run({"palette", "-h"}).out);
    EXPECT_TRUE(help.out.starts_with("usage: plughost palette ")) << help.out;

    // -oFILE, hexadecimal numbers, the format from the output's name.
    const run_result attached =
        run({"palette", "colormap_word12", input, "-o" + path("two.gpl"), "--offset", "0x2", "--count", "0x2"});
    ASSERT_EQ(attached.status, 0) << attached;
    EXPECT_NE(read_text(path("two.gpl")).find("GIMP Palette\n"), std::string::npos);
    EXPECT_NE(read_text(path("two.gpl")).find("Index 1\n"), std::string::npos);
    EXPECT_EQ(read_text(path("two.gpl")).find("Index 2\n"), std::string::npos);
    const run_result upper_case = run({"palette", "colormap_word12", input, "-o", path("all.TXT")});
    ASSERT_EQ(upper_case.status, 0) << upper_case;
    EXPECT_TRUE(read_text(path("all.TXT")).starts_with("  0  ")) << read_text(path("all.TXT"));

    // Bytes left over are told, and the run goes on.
    const run_result leftover = run({"palette", "colormap_word12", input, "--count", "15", "-o", path("p.raw")});
    EXPECT_EQ(leftover.status, 0);
    EXPECT_EQ(leftover.err,
              "plughost: warning: " + input + ": 2 bytes after the 15 entries are left over (--strict makes this an error)\n");

    // Plug-in names as people write them, folders as a list, seconds with fractions.
    EXPECT_EQ(run({"palette", "libcolormap_word12" + target().suffix, input, "-o", path("q.raw")}).status, 0);
    EXPECT_EQ(read_bytes(path("q.raw")), sample_triplets());
    // The limit leaves room for a child that starts slowly on a busy machine, as under a sanitizer.
    const run_result both = run({"list", "--plugins", broken, "--plugins", plugins, "--timeout", "2"});
    EXPECT_NE(both.out.find("colormap_noisy "), std::string::npos) << both.out;
    EXPECT_NE(both.out.find("colormap_word12 "), std::string::npos) << both.out;
    setenv("PLUGHOST_PLUGINS", (broken + list_separator() + plugins).c_str(), 1);
    const run_result listed = run({"list", "--timeout", "2"});
    unsetenv("PLUGHOST_PLUGINS");
    EXPECT_EQ(listed.out, both.out);
}

TEST_F(plughost_run, a_gimp_palette_name_is_one_line_of_utf8) {
    const std::string odd_name = path("caf\xE9\nline.bin");
    write_bytes(odd_name, {0x0A, 0xBC});
    const run_result result = run({"palette", "colormap_word12", odd_name, "--format", "gpl"});
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_NE(result.out.find("\nName: colormap_word12 " + path("caf\xC3\xA9 line.bin") + "\nColumns: 16\n"), std::string::npos)
        << result.out;
}

TEST_F(plughost_run, render_takes_a_palette_followed_by_other_data) {
    // One plane of one byte: pixels 1 0 1 0 1 0 1 0; a palette of two entries, then trailing bytes.
    write_bytes(path("plane.bin"), {0xAA});
    write_bytes(path("palette.bin"), {10, 20, 30, 40, 50, 60, 1, 2, 3, 4});
    const run_result result =
        run({"render", path("plane.bin"), "-o", path("out.png"), "--line-bytes", "1", "--line-gap", "0", "--rows", "1",
             "--planes", "1", "--palette", path("palette.bin"), "--palette-plugin", "colormap_triple24", "--palette-count", "2"});
    ASSERT_EQ(result.status, 0) << result;
    const decoded_png picture = read_png(path("out.png"));
    EXPECT_EQ(picture.palette, (bytes{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(picture.pixels, (bytes{1, 0, 1, 0, 1, 0, 1, 0}));
}

TEST_F(plughost_run, list_reports_a_crashing_and_a_hanging_library_and_lists_the_rest) {
    const run_result result = run({"list", "--plugins", broken + list_separator() + broken + "/hanging", "--timeout", "3"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("colormap_crash       failed   -         " + null_access_crash() + "\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("image_hang           failed   -         did not finish within 3 s\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("colormap_overwrite   palette  1 byte    Grey:8\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("image_short          picture"), std::string::npos) << result.out;
}

TEST_F(plughost_run, validate_ends_a_hanging_call_at_its_time_limit_and_goes_on) {
    const run_result result = run({"validate", "--timeout", "2", library(broken + "/hanging", "image_hang")});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("FAIL image_hang: CMD_DESCRIBE writes a zero-ended text of at most 29 bytes and nothing beyond "
                              "it: CMD_DESCRIBE did not return within 2 s (--timeout)\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("PASS image_hang: codes it does not answer change nothing but error\n"), std::string::npos)
        << result.out;
}

// The limit is for each call: a check of many slow calls passes, and the slowest is noted.
TEST_F(plughost_run, validate_passes_a_slow_plugin_whose_every_call_ends_within_the_limit) {
    // Its calls of a quarter of a second each add up to more than the limit in the floating-point check,
    // which runs alone: every check's calls add up to more than a minute of its busy waiting.
    const run_result result =
        run({"validate", "--timeout", "1.5", "--check", "floating-point", library(broken, "colormap_slow")});
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("PASS colormap_slow: leaves the floating-point settings as it found them"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("note colormap_slow: its slowest call took 0."), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(" s (CMD_ENTRY_SIZE, in the check \"leaves the floating-point settings"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\"); a call fails after 1.5 s (--timeout)\n"), std::string::npos) << result.out;
}

TEST_F(plughost_run, validate_takes_a_bare_name_as_a_file_of_this_folder) {
    const run_result result = finish(start({"validate", "colormap_word12" + target().suffix}, plugins));
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("PASS colormap_word12: loads and unloads\n"), std::string::npos) << result.out;
    // Elsewhere the name is no file: it does not load, even where the library search path has one.
    const run_result elsewhere = run({"validate", "libc.so.6"});
    EXPECT_EQ(elsewhere.status, 1);
    EXPECT_NE(elsewhere.out.find("FAIL libc.so: can be read: ./libc.so.6: cannot be read: No such file or directory\n"),
              std::string::npos)
        << elsewhere.out;
}

// A FIFO or a device named like a plug-in is passed over with a note, never loaded.
TEST_F(plughost_run, a_plugin_folder_entry_that_is_no_regular_file_is_passed_over) {
    fs::create_directory(path("plugins"));
    fs::copy_file(library(plugins, "colormap_word12"), path("plugins/colormap_word12" + target().suffix));
    ASSERT_EQ(mkfifo(path("plugins/colormap_fifo" + target().suffix).c_str(), 0600), 0);
    const std::string note =
        "plughost: note: " + path("plugins/colormap_fifo" + target().suffix) + " is a FIFO, not a library; passed over\n";
    const run_result listed = run({"list", "--plugins", path("plugins") + list_separator()});
    EXPECT_EQ(listed.status, 0) << listed;
    EXPECT_EQ(listed.out, path("plugins") + ":\ncolormap_word12      palette  2 bytes   Red:4 Green:4 Blue:4\n");
    EXPECT_EQ(listed.err, note);
    const run_result decoded = run({"palette", "colormap_fifo", samples + "/palette_word12.bin", "--plugins",
                                    path("plugins") + list_separator(), "-o", path("p.raw")});
    EXPECT_EQ(decoded.status, 1);
    EXPECT_EQ(decoded.err,
              note + "plughost: colormap_fifo: no such plug-in in " + path("plugins") + " (plughost list shows them)\n");
}

// Each argument is checked, whatever the ones before it are; none is read beyond what a library can be.
TEST_F(plughost_run, validate_checks_every_argument_and_reads_no_file_that_is_no_library) {
    fs::create_directory(path("folder"));
    ASSERT_EQ(mkfifo(path("colormap_fifo.so").c_str(), 0600), 0);
    const run_result result = run(
        {"validate", "--only-failed", path("folder"), path("colormap_fifo.so"), "/dev/zero", library(plugins, "colormap_word9")});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("FAIL folder: is a shared library: it is a folder, not a regular file\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("FAIL colormap_fifo: is a shared library: it is a FIFO, not a regular file\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("FAIL zero: is a shared library: it is a device, not a regular file\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("FAIL colormap_word9"), std::string::npos) << result.out;
    // Where the system gives no watchpoints, colormap_word9's check of them does not run.
    const bool watchpoints = result.out.find("the system gives no hardware watchpoints") == std::string::npos;
    EXPECT_NE(result.out.find(watchpoints ? "validate: 18 passed, 3 failed, 40 not run (no shared library)\n"
                                          : "validate: 17 passed, 3 failed, 41 not run (no shared library; the system gives no "
                                            "hardware watchpoints"),
              std::string::npos)
        << result.out;
}

TEST_F(plughost_run, validate_reports_as_json_for_machines) {
    const run_result result = run({"validate", "--format", "json", library(broken, "image_short"),
                                   library(plugins, "colormap_word9"), library(broken, "image_writes_on")});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.out.starts_with("[\n  {\"library\": \"" + library(broken, "image_short") +
                                       "\", \"name\": \"image_short\", \"checks\": [\n"))
        << result.out;
    EXPECT_NE(result.out.find("{\"name\": \"loads and unloads\", \"result\": \"pass\", \"reason\": \"\", \"check\": \"load\"}"),
              std::string::npos);
    EXPECT_NE(result.out.find("{\"name\": \"CMD_WRITE_PICTURE writes the lines without their gaps, one block write a line\", "
                              "\"result\": \"fail\", "
                              "\"reason\": \"0 lines of 0 bytes with gaps of 0: error is 1 after a picture write, not 0\", "
                              "\"check\": \"picture-write\", \"scenario\": \"line_bytes=0,line_gap=0,rows=0,planes=0\"}"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\"name\": \"colormap_word9\""), std::string::npos);
    // A check with scenarios names the smallest that failed.
    EXPECT_NE(result.out.find("it came in 2 block writes (1 x 1 byte, 1 x 1 byte), of which write 1 fell short: no write "
                              "follows a short one\", \"check\": \"short-write\", \"scenario\": "
                              "\"line_bytes=1,line_gap=0,rows=1,planes=2,takes=0\"}"),
              std::string::npos)
        << result.out;
    EXPECT_TRUE(result.out.ends_with("]}\n]\n")) << result.out;
}

// Every check of a library's kind is in its report, those that could not run with why.
TEST_F(plughost_run, validate_reports_the_checks_that_did_not_run_as_json) {
    fs::create_directory(path("colormap_folder"));
    const run_result result = run({"validate", "--format", "json", path("colormap_folder")});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("{\"name\": \"is a shared library\", \"result\": \"fail\", "
                              "\"reason\": \"it is a folder, not a regular file\"}"),
              std::string::npos)
        << result.out;
    const std::pair<const char *, const char *> checks[] = {
        {"loads and unloads", "load"},
        {"CMD_ENTRY_SIZE answers the entry size", "entry-size"},
        {"prints nothing on its standard output or error in any command", "silent"},
    };
    for (const auto &[title, id] : checks) {
        EXPECT_NE(result.out.find("{\"name\": \"" + std::string(title) +
                                  "\", \"result\": \"not run\", \"reason\": \"no shared library\", \"check\": \"" + id + "\"}"),
                  std::string::npos)
            << title << " in " << result.out;
    }
    EXPECT_EQ(result.out.find("CMD_PICTURE_SIZE"), std::string::npos) << "a palette's report has no picture checks";
}

}  // namespace

// A batch of 500 files with standard error on a terminal: a progress line kept up to date (the
// count, the rate, the current file), cleared at the end, then the summary. Without a terminal
// there is no progress line (the other batch tests show).
TEST_F(plughost_run, a_batch_of_many_files_shows_its_progress_on_a_terminal) {
    ilbm_plan plan;
    plan.width = 16, plan.height = 2, plan.planes = 1;
    plan.pixels.assign(32, 1);
    plan.colour_map = {0, 0, 0, 255, 255, 255};
    const bytes file = build_ilbm(plan);
    // Many more files than descriptors, so that a run that keeps one open for each file fails.
    constexpr int files = 100;
    constexpr rlim_t descriptors = 48;
    std::vector<std::string> words = {"render", "--output-dir", path("out"), "-j4"};
    for (int k = 0; k < files; ++k) {
        words.push_back(path("p" + std::to_string(k) + ".iff"));
        write_bytes(words.back(), file);
    }
    int terminal = -1, device = -1;
    ASSERT_EQ(openpty(&terminal, &device, nullptr, nullptr, nullptr), 0);
    std::vector<std::string> all = command_for(words);
    std::vector<char *> argv = argv_of(all);
    const pid_t child = fork();
    if (child == 0) {
        const int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, 0), dup2(nothing, 1), dup2(device, 2);
        const rlimit limit{descriptors, descriptors};
        setrlimit(RLIMIT_NOFILE, &limit);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(device);
    // The terminal is read as the run writes, so that it never waits for a reader.
    std::string shown;
    char chunk[4096];
    for (ssize_t got; (got = read(terminal, chunk, sizeof chunk)) > 0;) {
        shown.append(chunk, static_cast<std::size_t>(got));
    }
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << shown;
    EXPECT_NE(shown.find("[1/100] "), std::string::npos) << shown.substr(0, 400);
    EXPECT_NE(shown.find("[100/100] "), std::string::npos);
    // The current file, its name's start given way where the line would pass 80 columns.
    EXPECT_NE(shown.find(" files/s  "), std::string::npos);
    EXPECT_NE(shown.find("/p99.iff"), std::string::npos);
    EXPECT_EQ(shown.find(std::string(80, ' ')), std::string::npos) << "a line longer than a terminal's";
    const std::string summary = "plughost: render: 100 of 100 pictures rendered into " + path("out") + "\r\n";
    ASSERT_TRUE(shown.ends_with(summary)) << shown.substr(shown.size() > 300 ? shown.size() - 300 : 0);
    // Before the summary the progress line is blanked out: spaces back to the line's start.
    const std::string before = shown.substr(0, shown.size() - summary.size());
    const std::size_t blanked = before.rfind('\r', before.size() - 2);
    ASSERT_NE(blanked, std::string::npos);
    EXPECT_EQ(before.substr(blanked), "\r" + std::string(before.size() - blanked - 2, ' ') + "\r")
        << before.substr(before.size() > 200 ? before.size() - 200 : 0);
    for (int k = 0; k < files; k += 33) {
        EXPECT_TRUE(fs::exists(path("out/p" + std::to_string(k) + ".png"))) << k;
    }
}

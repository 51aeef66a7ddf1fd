// SPDX-License-Identifier: MIT
// Running plughost as people run it, for the tests: the real executable in a work folder of
// the test's own, and the PNG files it writes read back with libpng.
#ifndef PLUGHOST_FIXTURE_H
#define PLUGHOST_FIXTURE_H

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace plughost_fixture {
namespace {

namespace fs = std::filesystem;
using bytes = std::vector<unsigned char>;

// The plughost under test: this build's, or with PLUGHOST_WINDOWS_TREE=BUILD_TREE (and
// PLUGHOST_WINE_ARCH=win32 or win64) the plughost.exe of a Windows build under Wine, with that
// build's plug-ins, samples and test plug-ins.
struct plughost_target {
    std::vector<std::string> command;  // the words before plughost's own
    std::string plugins;
    std::string samples;
    std::string broken;
    std::string decode_paths;  // the palette plug-ins pinned to each decode path, a folder each
    std::string suffix;        // of a library file
    bool windows;
};

const plughost_target &target() {
    static const plughost_target chosen = [] {
        const char *tree = std::getenv("PLUGHOST_WINDOWS_TREE");
        if (tree == nullptr || *tree == '\0') {
            return plughost_target{{PLUGHOST_PATH},
                                   PLUGIN_DIRECTORY,
                                   SAMPLE_DIRECTORY,
                                   BROKEN_PLUGIN_DIRECTORY,
                                   DECODE_PATH_DIRECTORY,
                                   ".so",
                                   false};
        }
        const char *arch = std::getenv("PLUGHOST_WINE_ARCH");
        const std::string root = tree;
        return plughost_target{{WINE_RUN_SCRIPT, arch != nullptr ? arch : "win32", root + "/bin/plughost.exe"},
                               root + "/plugins",
                               root + "/samples",
                               root + "/broken-plugins",
                               root + "/decode-paths",
                               ".dll",
                               true};
    }();
    return chosen;
}

const std::string &samples = target().samples;
const std::string &broken = target().broken;
const std::string &plugins = target().plugins;

std::string library(const std::string &directory, const std::string &name) { return directory + "/" + name + target().suffix; }

// The width of the addresses of the plughost under test, whose records are laid out for it.
std::size_t target_address_bytes() {
    if (!target().windows) {
        return sizeof(void *);
    }
    const char *arch = std::getenv("PLUGHOST_WINE_ARCH");
    return arch != nullptr && std::string(arch) == "win64" ? 8 : 4;
}

// What separates the folders of a path list for the plughost under test.
std::string list_separator() { return target().windows ? ";" : ":"; }

// What validate and list say of a plug-in that dereferences a null pointer.
std::string null_access_crash() {
    return target().windows ? "crashed with exception 0xC0000005 (access violation)"
                            : "crashed with signal 11 (Segmentation fault)";
}

std::string read_text(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
bytes read_bytes(const fs::path &path) {
    const std::string text = read_text(path);
    return {text.begin(), text.end()};
}
void write_bytes(const fs::path &path, const bytes &contents) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(contents.data()), static_cast<std::streamsize>(contents.size()));
}

struct run_result {
    int status;
    std::string out;
    std::string err;
    long most_resident_kib = 0;  // the most memory it and the processes it waited for held at once
};

// Standard error without the lines that the emulators of other targets add of their own where
// a program they run crashes (a plug-in's crash in plughost's child): qemu-user's line on the
// signal, and now and then Wine's client's on losing its server. They are not plughost's.
std::string without_emulator_lines(const std::string &err) {
    static const std::string emulator_lines[] = {"qemu: uncaught target signal ", "wine client error:"};
    std::string kept;
    for (std::size_t start = 0; start < err.size();) {
        const std::size_t end = std::min(err.find('\n', start), err.size() - 1) + 1;
        bool by_an_emulator = false;
        for (const std::string &line : emulator_lines) {
            by_an_emulator = by_an_emulator || err.compare(start, line.size(), line) == 0;
        }
        if (!by_an_emulator) {
            kept.append(err, start, end - start);
        }
        start = end;
    }
    return kept;
}

std::ostream &operator<<(std::ostream &stream, const run_result &result) {
    return stream << "status " << result.status << ", stderr: " << result.err;
}

class plughost_test : public testing::Test {
protected:
    fs::path work;

    void SetUp() override {
        // A parameterised test's name has a slash: one folder, not a folder in a folder left behind.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        work = fs::temp_directory_path() / ("plughost-test-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(work);
        fs::create_directories(work);
    }
    void TearDown() override { fs::remove_all(work); }

    // The plughost under test with `words`, and the same as an argument vector.
    static std::vector<std::string> command_for(const std::vector<std::string> &words) {
        std::vector<std::string> all = target().command;
        all.insert(all.end(), words.begin(), words.end());
        return all;
    }
    static std::vector<char *> argv_of(std::vector<std::string> &words) {
        std::vector<char *> argv;
        for (std::string &word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        return argv;
    }

    // Runs plughost with `words`, standard input from `input` (or nothing), standard output to
    // `output` (by default a file that `out` of the result reads).
    run_result run(const std::vector<std::string> &words, const std::string &input = "/dev/null",
                   const std::string &output = "") const {
        run_result result = run_once(words, input, output);
        // Wine, starting many programs on a busy machine, now and then ends one with status 1
        // before it runs, and then often the next few that start within some seconds. Where it
        // says so on standard output, scripts/wine-run.sh starts it again; where it says nothing
        // (WINEDEBUG=-all), only the caller knows that the program would have: plughost never
        // ends with status 1 and no output, so such a run is started again, a few times over
        // some 15 s.
        for (int again = 0;
             again < 6 && target().windows && result.status == 1 && output.empty() && result.err.empty() && result.out.empty();
             ++again) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250 << again));
            result = run_once(words, input, output);
        }
        return result;
    }
    run_result run_once(const std::vector<std::string> &words, const std::string &input, const std::string &output) const {
        const std::string out = output.empty() ? (work / "stdout").string() : output;
        const std::string err = (work / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> all = command_for(words);
        std::vector<char *> argv = argv_of(all);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            return {-1, "", "cannot run plughost"};
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), output.empty() ? read_text(out) : "",
                without_emulator_lines(read_text(err)), usage.ru_maxrss};
    }

    // Starts plughost with `words` in `folder` (the test's by default) as user `uid` (this one's
    // by default) and returns its process id; `finish` waits for it.
    // With a `file_size_limit`, the process may write no file larger than that (RLIMIT_FSIZE).
    pid_t start(const std::vector<std::string> &words, const std::string &folder = "", uid_t uid = getuid(),
                rlim_t file_size_limit = RLIM_INFINITY) const {
        return start_command(command_for(words), folder, uid, file_size_limit);
    }
    // The same for a whole command line, the program first.
    pid_t start_command(std::vector<std::string> all, const std::string &folder = "", uid_t uid = getuid(),
                        rlim_t file_size_limit = RLIM_INFINITY) const {
        std::vector<char *> argv = argv_of(all);
        const std::string out = (work / "stdout").string();
        const std::string err = (work / "stderr").string();
        const pid_t child = fork();
        if (child == 0) {
            const int in = open("/dev/null", O_RDONLY);
            const int to = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            const int errors = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            dup2(in, 0);
            dup2(to, 1);
            dup2(errors, 2);
            const rlimit limit{file_size_limit, file_size_limit};
            if ((file_size_limit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &limit) != 0) ||
                (!folder.empty() && chdir(folder.c_str()) != 0) || (uid != getuid() && (setgid(uid) != 0 || setuid(uid) != 0))) {
                _exit(126);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        return child;
    }
    run_result finish(pid_t child) const {
        int status = 0;
        waitpid(child, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), read_text(work / "stdout"),
                without_emulator_lines(read_text(work / "stderr"))};
    }

    std::string path(const std::string &name) const { return (work / name).string(); }
    // The files in the work directory besides the captured output: a failed run leaves none.
    std::vector<std::string> left_files() const {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(work)) {
            const std::string name = entry.path().filename().string();
            if (name != "stdout" && name != "stderr") {
                names.push_back(name);
            }
        }
        return names;
    }
};

struct decoded_png {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colour_type = -1;
    int bit_depth = 0;
    bytes pixels;   // as stored, one row after the other
    bytes palette;  // triplets
    // The pHYs chunk: pixels a unit across and down, and whether the unit is the metre (1) or
    // unknown (0); -1 where there is none.
    std::uint32_t pixels_a_unit_across = 0;
    std::uint32_t pixels_a_unit_down = 0;
    int unit = -1;
};

// A PNG's pixels as stored, or with `as_rgba` as red, green, blue, alpha, 8 bits each, as libpng
// converts them.
decoded_png read_png(const std::string &file, bool as_rgba = false) {
    decoded_png picture;
    FILE *stream = std::fopen(file.c_str(), "rb");
    if (stream == nullptr) {
        return picture;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(stream);
        return decoded_png{};
    }
    png_init_io(png, stream);
    png_read_info(png, info);
    if (as_rgba) {
        png_set_palette_to_rgb(png);
        png_set_tRNS_to_alpha(png);
        png_set_gray_to_rgb(png);
        png_set_strip_16(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_read_update_info(png, info);
    }
    picture.width = png_get_image_width(png, info);
    picture.height = png_get_image_height(png, info);
    picture.colour_type = png_get_color_type(png, info);
    picture.bit_depth = png_get_bit_depth(png, info);
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count) != 0) {
        for (int i = 0; i < count; ++i) {
            picture.palette.insert(picture.palette.end(), {colours[i].red, colours[i].green, colours[i].blue});
        }
    }
    png_uint_32 across = 0, down = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &across, &down, &unit) != 0) {
        picture.pixels_a_unit_across = across, picture.pixels_a_unit_down = down, picture.unit = unit;
    }
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    picture.pixels.resize(row_bytes * picture.height);
    for (std::uint32_t row = 0; row < picture.height; ++row) {
        png_read_row(png, &picture.pixels[row * row_bytes], nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(stream);
    return picture;
}

decoded_png read_png_rgba(const std::string &file) { return read_png(file, true); }

}  // namespace
}  // namespace plughost_fixture

#endif

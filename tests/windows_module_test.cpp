// SPDX-License-Identifier: MIT
// The checks of Windows DLLs that their files answer, on modules made to pass or to break them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/windows_module_checks.h"
#include "pe_builder.h"

namespace {

using bytes = std::vector<unsigned char>;

// The reason of the finding whose title starts with `title`; "missing" when there is none.
std::string reason_of(const std::vector<finding> &findings, const std::string &title) {
    for (const finding &finding : findings) {
        if (finding.title.rfind(title, 0) == 0) {
            return finding.reason;
        }
    }
    return "missing";
}

host_program host_of(const pe_plan &plan) {
    std::string failure;
    auto image = read_pe_image(build_pe(plan), failure);
    EXPECT_TRUE(image) << failure;
    return {"host.exe", *image};
}

TEST(windows_module, a_plugin_as_ours_passes_every_check_and_names_its_runtime) {
    for (const unsigned bits : {32u, 64u}) {
        for (const char *runtime : {"msvcrt.dll", "MSVCR120.dll", "api-ms-win-crt-stdio-l1-1-0.dll"}) {
            pe_plan plan;
            plan.bits = bits;
            plan.imports = {{"KERNEL32.dll", {"GetLastError"}}, {runtime, {"fwrite"}}};
            const auto findings = check_windows_module(build_pe(plan), std::nullopt);
            ASSERT_EQ(findings.size(), 3u);
            for (const finding &finding : findings) {
                EXPECT_EQ(finding.reason, "") << bits << " " << runtime << ": " << finding.title;
            }
            EXPECT_EQ(findings[0].title,
                      "is a " + std::to_string(bits) + "-bit Windows DLL for " + (bits == 32 ? "i386" : "x86-64"));
            EXPECT_NE(findings[2].title.find(runtime), std::string::npos) << findings[2].title;
        }
    }
}

struct export_case {
    const char *what;
    std::uint32_t ordinal_base;
    std::vector<pe_plan::exported> exports;
    const char *reason;
};

TEST(windows_module, any_other_export_table_fails_with_what_it_exports) {
    const export_case cases[] = {
        {"nothing", 1, {}, "it exports nothing"},
        {"a second function", 1, {{"process"}, {"helper"}}, "it exports process at ordinal 1, helper at ordinal 2"},
        {"another ordinal", 2, {{"process"}}, "it exports process at ordinal 2"},
        {"by ordinal alone", 1, {{""}}, "it exports an unnamed function at ordinal 1"},
        {"a forwarder", 1, {{"process", true}}, "it exports process at ordinal 1 (forwarded)"},
        {"a decorated name", 1, {{"_process@4"}}, "it exports _process@4 at ordinal 1"},
    };
    for (const export_case &each : cases) {
        pe_plan plan;
        plan.ordinal_base = each.ordinal_base;
        plan.exports = each.exports;
        EXPECT_EQ(reason_of(check_windows_module(build_pe(plan), std::nullopt), "exports process"), each.reason) << each.what;
    }
}

struct import_case {
    const char *what;
    std::vector<pe_plan::imported> imports;
    const char *reason;
};

TEST(windows_module, fwrite_must_come_from_one_runtime_and_nothing_from_the_compilers) {
    const import_case cases[] = {
        {"two runtimes", {{"msvcrt.dll", {"fwrite"}}, {"ucrtbase.dll", {"fputc"}}}, "it imports from 2 C runtimes: msvcrt, ucrt"},
        {"libgcc",
         {{"msvcrt.dll", {"fwrite"}}, {"libgcc_s_dw2-1.dll", {"__udivdi3"}}},
         "it needs the compiler's runtime DLLs libgcc_s_dw2-1.dll"},
        {"libstdc++",
         {{"msvcrt.dll", {"fwrite"}}, {"libstdc++-6.dll", {"_Znwj"}}},
         "it needs the compiler's runtime DLLs libstdc++-6.dll"},
        {"the stack protector's DLL",
         {{"msvcrt.dll", {"fwrite"}}, {"libssp-0.dll", {"__stack_chk_fail", "__stack_chk_guard"}}},
         "it needs the compiler's runtime DLLs libssp-0.dll"},
        // Visual C++'s C++ library is no part of the C runtime.
        {"msvcp140",
         {{"api-ms-win-crt-stdio-l1-1-0.dll", {"fwrite"}},
          {"vcruntime140.dll", {"memcpy"}},
          {"MSVCP140.dll", {"_Query_perf_counter"}}},
         "it needs the compiler's runtime DLLs MSVCP140.dll"},
        // Visual C++'s /MT: its runtime linked in, which takes from kernel32.dll alone.
        {"no runtime",
         {{"KERNEL32.dll", {"WriteFile", "HeapAlloc", "FlsAlloc"}}},
         "it imports no C runtime: one linked into it (as Visual C++'s /MT links it) has streams of its own, not the host's"},
        {"no fwrite", {{"msvcr90.dll", {"fputs"}}}, "it does not import fwrite from msvcr90"},
    };
    for (const import_case &each : cases) {
        pe_plan plan;
        plan.imports = each.imports;
        EXPECT_EQ(reason_of(check_windows_module(build_pe(plan), std::nullopt), "takes fwrite"), each.reason) << each.what;
    }
}

TEST(windows_module, the_host_check_passes_only_the_same_bitness_and_runtime) {
    pe_plan plugin;
    plugin.imports = {{"api-ms-win-crt-stdio-l1-1-0.dll", {"fwrite"}}};
    const auto host_check = [&](const pe_plan &host) {
        return reason_of(check_windows_module(build_pe(plugin), host_of(host)), "shares the C runtime");
    };
    pe_plan host;
    host.dll = false;
    host.exports = {};
    host.imports = {{"KERNEL32.dll", {"ExitProcess"}},
                    {"api-ms-win-crt-runtime-l1-1-0.dll", {"exit"}},
                    {"api-ms-win-crt-stdio-l1-1-0.dll", {"fopen"}}};
    EXPECT_EQ(host_check(host), "");
    host.imports = {{"MSVCR120.dll", {"fopen"}}};
    EXPECT_EQ(host_check(host), "the plug-in writes with the fwrite of ucrt, but the host's streams are msvcr120's");
    host.imports = {{"KERNEL32.dll", {"CreateFileW"}}};
    EXPECT_EQ(host_check(host),
              "the host imports no C runtime DLL (its runtime is linked statically): no plug-in can share its streams");
    host.imports = {{"msvcrt.dll", {"fopen"}}, {"ucrtbase.dll", {"fopen"}}};
    EXPECT_EQ(host_check(host),
              "the host imports 2 C runtimes (msvcrt, ucrt): which one opens its streams cannot be told from its file");
    host.imports = {{"ucrtbase.dll", {"fopen"}}};
    host.bits = 64;
    EXPECT_EQ(host_check(host), "the host is a 64-bit program and cannot load a 32-bit DLL");
}

TEST(windows_module, a_program_or_another_machine_is_no_plugin) {
    pe_plan program;
    program.dll = false;
    EXPECT_EQ(reason_of(check_windows_module(build_pe(program), std::nullopt), "is a"), "it is a program, not a DLL");
    bytes arm = build_pe({});
    arm[0x84] = 0xC4;  // machine 0x1C4, ARM Thumb-2
    arm[0x85] = 0x01;
    EXPECT_EQ(reason_of(check_windows_module(arm, std::nullopt), "is a"),
              "it is a 32-bit module for machine 0x1C4, not for i386 or x86-64");
}

// A broken module is refused with a reason, whatever part of it is broken: the sanitizer builds
// of this test also show that no byte outside the file is read.
TEST(windows_module, broken_files_are_refused_with_a_reason) {
    pe_layout layout{};
    const bytes good = build_pe({}, &layout);
    const auto reason = [](const bytes &file) {
        const auto findings = check_windows_module(file, std::nullopt);
        return findings.size() == 1 ? findings[0].reason : std::string("accepted");
    };
    const auto with32 = [&good](std::size_t at, std::uint32_t value) {
        bytes file = good;
        for (int i = 0; i < 4; ++i) {
            file[at + i] = static_cast<unsigned char>(value >> (8 * i));
        }
        return file;
    };
    EXPECT_EQ(reason(bytes{'M', 'Z'}), "it is no Windows module (no MZ header)");
    EXPECT_EQ(reason(bytes{'E', 'L', 'F'}), "it is no Windows module (no MZ header)");
    EXPECT_EQ(reason(with32(0x3C, 0xFFFFFFF0)), "it has no PE header where its DOS header points (0xFFFFFFF0)");
    EXPECT_EQ(reason(with32(layout.section_table + 20, 0x7FFFFFFF)), "its export directory lies outside the file");
    EXPECT_EQ(reason(with32(layout.export_directory + 20, 0x40000000)),
              "its export directory claims 1073741824 functions and 1 names");
    EXPECT_EQ(reason(with32(layout.export_directory + 32, 0xFFFFFFFC)), "its export name 0 lies outside the file");
    EXPECT_EQ(reason(with32(layout.import_directory + 12, 0x12345678)), "the name of its import module 0 lies outside the file");
    // An import directory whose end lies beyond the section.
    bytes endless = good;
    endless.resize(layout.import_directory + 20);
    EXPECT_NE(reason(endless), "accepted");
    // Cut short anywhere: refused, or (cut inside padding) still read the same.
    for (std::size_t length = 0; length < good.size(); ++length) {
        const bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_NE(reason(cut), "") << "cut to " << length << " bytes";
    }
}

// The manifest that Visual C++ 2005 and 2008 embed, naming the runtime's side-by-side assembly.
std::string manifest_naming(const std::string &assembly, const std::string &architecture) {
    return "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\n"
           "<assembly xmlns='urn:schemas-microsoft-com:asm.v1' manifestVersion='1.0'>\n"
           "  <dependency><dependentAssembly>\n"
           "    <assemblyIdentity type='win32' name='" +
           assembly + "' version='9.0.21022.8' processorArchitecture='" + architecture +
           "' publicKeyToken='1fc8b3b9a1e18e3b'></assemblyIdentity>\n"
           "  </dependentAssembly></dependency>\n"
           "</assembly>\n";
}

struct manifest_case {
    const char *what;
    unsigned bits;
    std::vector<pe_plan::manifest> manifests;
    std::string reason;  // empty: it passes
};

TEST(windows_module, a_dll_of_a_side_by_side_runtime_names_its_assembly_in_its_manifest) {
    const std::string without = "; it loads msvcr90.dll only where the activation context has Microsoft.VC90.CRT";
    const manifest_case cases[] = {
        {"as Visual C++ 2008 embeds it, 32-bit", 32, {{2, manifest_naming("Microsoft.VC90.CRT", "x86")}}, ""},
        {"as Visual C++ 2008 embeds it, 64-bit", 64, {{2, manifest_naming("Microsoft.VC90.CRT", "amd64")}}, ""},
        {"no manifest", 32, {}, "it has no manifest (resource 24, ID 2)" + without},
        {"a program's manifest only",
         32,
         {{1, manifest_naming("Microsoft.VC90.CRT", "x86")}},
         "it has no manifest (resource 24, ID 2)" + without},
        {"the other architecture",
         32,
         {{2, manifest_naming("Microsoft.VC90.CRT", "amd64")}},
         "its manifest names Microsoft.VC90.CRT (amd64)" + without},
        {"the other runtime",
         32,
         {{2, manifest_naming("Microsoft.VC80.CRT", "x86")}},
         "its manifest names Microsoft.VC80.CRT (x86)" + without},
        {"names in other cases, values in double quotes, the element closed in itself",
         32,
         {{2, "<ASSEMBLYIDENTITY\n\tType=\"win32\" Name=\"Microsoft.VC90.CRT\" ProcessorArchitecture = \"x86\"/>"}},
         ""},
        {"an element whose name only begins so",
         32,
         {{2, "<assemblyIdentities name='Microsoft.VC90.CRT' processorArchitecture='x86'/>"}},
         "its manifest names nothing" + without},
        {"one element of 60 000 bytes, the names last",
         32,
         {{2, "<assemblyIdentity description='" + std::string(60000, 'x') +
                  "' name='Microsoft.VC90.CRT' processorArchitecture='x86'></assemblyIdentity>"}},
         ""},
    };
    for (const manifest_case &each : cases) {
        pe_plan plan;
        plan.bits = each.bits;
        plan.imports = {{"MSVCR90.dll", {"fwrite"}}};
        plan.manifests = each.manifests;
        const auto findings = check_windows_module(build_pe(plan), std::nullopt);
        EXPECT_EQ(reason_of(findings, "names Microsoft.VC90.CRT (" + std::string(each.bits == 32 ? "x86" : "amd64") + ")"),
                  each.reason)
            << each.what;
    }
    // Other runtimes need no manifest, and get no such check.
    pe_plan plain;
    plain.imports = {{"MSVCR100.dll", {"fwrite"}}};
    EXPECT_EQ(reason_of(check_windows_module(build_pe(plain), std::nullopt), "names "), "missing");
}

TEST(windows_module, a_host_of_a_side_by_side_runtime_is_checked_for_its_manifest_too) {
    pe_plan dll;
    dll.imports = {{"msvcr80.dll", {"fwrite"}}};
    dll.manifests = {{2, manifest_naming("Microsoft.VC80.CRT", "x86")}};
    pe_plan program = dll;
    program.dll = false;
    program.manifests = {};
    const auto findings = check_windows_module(build_pe(dll), host_of(program));
    EXPECT_EQ(reason_of(findings, "names Microsoft.VC80.CRT"), "");
    EXPECT_EQ(reason_of(findings, "host.exe names Microsoft.VC80.CRT (x86) in its manifest"),
              "it has no manifest (resource 24, ID 1); it loads msvcr80.dll only where the activation context has "
              "Microsoft.VC80.CRT");
}

TEST(windows_module, a_resource_tree_cut_short_or_pointing_away_is_refused) {
    pe_plan plan;
    plan.imports = {{"MSVCR90.dll", {"fwrite"}}};
    plan.manifests = {{2, manifest_naming("Microsoft.VC90.CRT", "x86")}};
    pe_layout layout{};
    const bytes whole = build_pe(plan, &layout);
    ASSERT_NE(layout.resource_directory, 0u);
    // Cut at every length inside the tree: never read beyond the file, always a reason.
    for (std::size_t length = layout.resource_directory; length < whole.size(); ++length) {
        const auto findings =
            check_windows_module(bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)), std::nullopt);
        EXPECT_NE(reason_of(findings, "is a Windows DLL"), "") << length << " bytes";
    }
    bytes away = whole;
    away[layout.resource_directory + 20] = 0xF0;  // the type entry points far outside the tree
    away[layout.resource_directory + 21] = 0xFF;
    std::string failure;
    EXPECT_FALSE(read_pe_image(away, failure));
    EXPECT_EQ(failure.rfind("its resource directory at ", 0), 0u) << failure;
}

}  // namespace

// What a TLS directory gives each thread: its data, from start to end, and the zeros after it.
TEST(windows_module, reads_the_thread_storage_that_a_tls_directory_gives) {
    for (const unsigned bits : {32u, 64u}) {
        std::string failure;
        pe_plan none;
        none.bits = bits;
        const auto without = read_pe_image(build_pe(none), failure);
        ASSERT_TRUE(without) << failure;
        EXPECT_FALSE(without->thread_storage);
        pe_plan plan = none;
        plan.tls = {{12, 20}};
        const auto with = read_pe_image(build_pe(plan), failure);
        ASSERT_TRUE(with) << failure;
        EXPECT_TRUE(with->thread_storage);
        EXPECT_EQ(with->thread_storage_bytes, 32u) << bits;
    }
    // The callbacks it names, which run at load and unload and as threads start and end.
    for (const unsigned bits : {32u, 64u}) {
        for (const std::uint32_t callbacks : {0u, 2u, 3u}) {
            pe_plan plan;
            plan.bits = bits;
            plan.tls = {{4, 0, callbacks}};
            std::string failure;
            const auto image = read_pe_image(build_pe(plan), failure);
            ASSERT_TRUE(image) << failure;
            EXPECT_EQ(image->thread_callbacks, callbacks) << bits;
        }
    }
    // A list of callbacks beyond the file, or with no end in it, is refused.
    for (const std::uint32_t at : {0xFFFFF000u, 0u}) {
        pe_plan plan;
        plan.tls = {{4, 0, 2}};
        pe_layout layout{};
        std::vector<unsigned char> file = build_pe(plan, &layout);
        if (at != 0) {
            for (std::size_t k = 0; k < 4; ++k) {  // AddressOfCallBacks, little-endian
                file[layout.tls_directory + 12 + k] = static_cast<unsigned char>(at >> (8 * k));
            }
        } else {
            file.resize(file.size() - 4);  // the list's end, the last word of the section, cut off
        }
        std::string failure;
        EXPECT_FALSE(read_pe_image(file, failure));
        EXPECT_EQ(failure.rfind("its TLS directory's callbacks at ", 0), 0u) << failure;
    }
    pe_plan backwards;
    backwards.tls = {{static_cast<std::uint32_t>(-16), 0}};
    std::string failure;
    EXPECT_FALSE(read_pe_image(build_pe(backwards), failure));
    EXPECT_EQ(failure, "its TLS directory's data ends at 0xFFF0, before its start at 0x10000") << failure;
}

// mingw-w64's start-up code runs the constructors and destructors of its lists, which the reader
// counts; a base relocation block that claims more than its directory is refused.
// The start-up code's own DllMain returns TRUE and does nothing; one of the DLL's own does more.
// So does an entry point of its own, which the loader calls; the start-up code's entry, or one
// that does nothing (the kit's), is no code of the plug-in's.
TEST(windows_module, tells_load_handlers_of_its_own_from_the_start_up_codes_by_the_symbol_table) {
    const std::vector<unsigned char> returns_true_32 = {0xB8, 1, 0, 0, 0, 0xC2, 0x0C, 0, 0x90};
    const std::vector<unsigned char> returns_true_64 = {0xB8, 1, 0, 0, 0, 0xC3, 0x90};
    // push ebp; mov ebp, esp; mov eax, 1; pop ebp; ret 12: code of its own, as an unoptimised build's.
    const std::vector<unsigned char> own = {0x55, 0x89, 0xE5, 0xB8, 1, 0, 0, 0, 0x5D, 0xC2, 0x0C, 0};
    for (const unsigned bits : {32u, 64u}) {
        const std::vector<unsigned char> &returns_true = bits == 32 ? returns_true_32 : returns_true_64;
        const std::string dll_main = bits == 32 ? "_DllMain@12" : "DllMain";
        const std::string start_up_entry = bits == 32 ? "_DllMainCRTStartup@12" : "DllMainCRTStartup";
        const struct {
            std::vector<pe_plan::function> functions;
            bool dll_main_of_its_own;
            std::string entry_of_its_own;
        } cases[] = {
            {{{dll_main, returns_true}}, false, ""},
            {{{dll_main, own}}, true, ""},
            {{{start_up_entry, own, true}, {dll_main, returns_true}}, false, ""},
            {{{"own_entry", own, true}}, false, "own_entry"},
            {{{"_entry_of_its_own@12", own, true}, {dll_main, own}}, true, "_entry_of_its_own@12"},
            {{{"does_nothing", returns_true, true}}, false, ""},
            // Without a symbol table (a stripped DLL) nothing is known.
            {{}, false, ""},
        };
        for (const auto &each : cases) {
            pe_plan plan;
            plan.bits = bits;
            plan.functions = each.functions;
            std::string failure;
            const auto image = read_pe_image(build_pe(plan), failure);
            ASSERT_TRUE(image) << failure;
            const std::string first = each.functions.empty() ? "none" : each.functions[0].name;
            EXPECT_EQ(image->dll_main_of_its_own, each.dll_main_of_its_own) << bits << " " << first;
            EXPECT_EQ(image->entry_of_its_own, each.entry_of_its_own) << bits << " " << first;
        }
    }
    // A symbol table that claims more symbols than the file holds is passed over.
    pe_plan plan;
    plan.functions = {{"_DllMain@12", own}};
    pe_layout layout{};
    std::vector<unsigned char> file = build_pe(plan, &layout);
    file[layout.pe_header + 4 + 12 + 3] = 0x7F;
    std::string failure;
    const auto image = read_pe_image(file, failure);
    ASSERT_TRUE(image) << failure;
    EXPECT_FALSE(image->dll_main_of_its_own);
}

TEST(windows_module, counts_the_constructors_and_destructors_of_the_start_up_lists) {
    for (const unsigned bits : {32u, 64u}) {
        for (const pe_plan::run_lists lists : {pe_plan::run_lists{0, 0}, pe_plan::run_lists{1, 0}, pe_plan::run_lists{3, 2}}) {
            pe_plan plan;
            plan.bits = bits;
            plan.lists = {lists};
            std::string failure;
            const auto image = read_pe_image(build_pe(plan), failure);
            ASSERT_TRUE(image) << failure;
            EXPECT_EQ(image->constructors, lists.constructors) << bits;
            EXPECT_EQ(image->destructors, lists.destructors) << bits;
        }
        pe_plan none;
        none.bits = bits;
        std::string failure;
        const auto image = read_pe_image(build_pe(none), failure);
        ASSERT_TRUE(image) << failure;
        EXPECT_EQ(image->constructors + image->destructors, 0u);
    }
    pe_plan plan;
    plan.lists = {{1, 0}};
    pe_layout layout{};
    std::vector<unsigned char> file = build_pe(plan, &layout);
    // The last block is the constructor's: 12 bytes, claimed as 16.
    file[file.size() - 8] = 16;
    std::string failure;
    EXPECT_FALSE(read_pe_image(file, failure));
    EXPECT_EQ(failure, "a block of its base relocations claims 16 bytes");
}

// SPDX-License-Identifier: MIT
// Windows takes and gives file names, command lines and messages as UTF-16; the host's code
// holds them as UTF-8.
#ifndef WINDOWS_TEXT_H
#define WINDOWS_TEXT_H

#include <windows.h>

#include <cstdio>
#include <string>

inline std::wstring utf16_of(const std::string &utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

inline std::string utf8_of(const std::wstring &utf16) {
    if (utf16.empty()) {
        return {};
    }
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), narrow.data(), length, nullptr, nullptr);
    return narrow;
}

// The system's words for an error code, as one line.
inline std::string windows_error_text(DWORD code) {
    wchar_t text[512] = {};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                        sizeof text / sizeof text[0], nullptr);
    std::string message = utf8_of(std::wstring(text, length));
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(code) : message;
}

// An exception code as messages show it: "0xC0000005 (access violation)".
inline std::string exception_text(DWORD code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
    const char *name = code == EXCEPTION_ACCESS_VIOLATION        ? " (access violation)"
                       : code == EXCEPTION_STACK_OVERFLOW        ? " (stack overflow)"
                       : code == EXCEPTION_ILLEGAL_INSTRUCTION   ? " (illegal instruction)"
                       : code == EXCEPTION_INT_DIVIDE_BY_ZERO    ? " (integer division by zero)"
                       : code == EXCEPTION_PRIV_INSTRUCTION      ? " (privileged instruction)"
                       : code == EXCEPTION_ARRAY_BOUNDS_EXCEEDED ? " (array bounds exceeded)"
                                                                 : "";
    return std::string(hex) + name;
}

#endif

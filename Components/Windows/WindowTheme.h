// Switching a window's visual style: this system has no visual-style library of its own, so
// the call changes nothing and answers "not implemented", as it does where none is installed.
#pragma once

#include <cstdint>

class QWidget;

constexpr std::int32_t kENotImpl = static_cast<std::int32_t>(0x80004001);

std::int32_t SetWindowThemeIfAvailable(QWidget* window, const char16_t* applicationName,
                                       const char16_t* idList);

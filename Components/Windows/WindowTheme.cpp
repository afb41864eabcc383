/*
 * Answers every call with kENotImpl, leaving its arguments unread.
 */
#include "Components/Windows/WindowTheme.h"

std::int32_t SetWindowThemeIfAvailable(QWidget*, const char16_t*, const char16_t*)
{
    return kENotImpl;
}

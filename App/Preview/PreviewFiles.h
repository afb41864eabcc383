// Which files the preview shows, and the program folder's two notices shown in their place.
#pragma once

#include <QString>
#include <string_view>

// True when the path's extension is one a browser view shows (pages, style sheets, XML, text,
// gif, png, jpg), whatever its case.
bool IsPreviewableFile(std::string_view path);
// File URLs of the notices for "no file chosen" and "this file cannot be shown", and the
// publish page's notice for "no resource chosen".
QString GetNoPreviewUrl();
QString GetCannotPreviewUrl();
QString GetNoResourcePreviewUrl();

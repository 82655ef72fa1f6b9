#pragma once
// The about box's settings: who made the program and where to find them. Kept here, in
// one place, so the credits, the title and the link all read the same name and address.

namespace about_settings {

// Shown by the link label and opened in the browser when it is clicked; an http or
// https address, so a click can only ever open a web page.
inline constexpr const char* kMakerWebAddress = "https://zenithor.example";

// The author (credits) and the rights holder (rights notice): one person.
inline constexpr const char* kAuthorName = "Lena Marlowe";

// The maker's studio, the first part of the window title ("<studio> > About").
inline constexpr const char* kStudioName = "Marlowe Lightworks";

// The rights notice's wording before its span of years, "2007-<year>".
inline constexpr const char* kRightsNotice = "Copyright \u00a9";

// The version shown in the about text; read from nowhere else.
inline constexpr const char* kVersion = "0.6";

}  // namespace about_settings

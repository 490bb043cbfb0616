#pragma once
// The program's colours: light or dark as the setting Display/Theme asks
// ("system", "light" or "dark"), and with "system" as the desktop says,
// followed while the program runs. Every screen draws from the palette's
// roles; this unit is the one place that knows about the desktop.
#include <QColor>
#include <QPalette>
#include <QString>
#include <optional>

class QWidget;

enum class Theme { System, Light, Dark };

// Display/Theme read: an unknown value counts as "system".
Theme ThemeSetting();

// Begins reading, off the window's thread, what the desktop asks for when
// the setting is "system" (the desktop's bus answers while the program goes
// on starting); InstallTheme takes the answer. Call once the application
// folder is known.
void BeginDesktopThemeRead();
// Applies the setting now: for "system" as the desktop asks, from the read
// begun by BeginDesktopThemeRead (waiting for it) or read now. Calling it
// again applies the setting anew (after it changed).
void InstallTheme();
// Follows the desktop's colour scheme from now on, while the theme is
// "system": the portal's signal, and KDE's and GTK's files. The program
// starts following once its first window has painted.
void FollowDesktopTheme();
// Applies a theme; desktopDark is what the desktop asks for "system"
// (std::nullopt: ask the desktop).
void ApplyTheme(Theme theme, std::optional<bool> desktopDark = std::nullopt);
// Whether the colours shown now are dark.
bool DarkThemeShown();

// What the desktop asks for: true dark, false light, std::nullopt no
// preference. The portal's settings interface first, then KDE's colours,
// then GTK's settings.
std::optional<bool> DesktopPrefersDark();
// The colour scheme of the portal's value (0 no preference, 1 dark, 2 light).
std::optional<bool> PortalPrefersDark(uint colorScheme);
// KDE's kdeglobals and GTK's settings.ini read as files.
std::optional<bool> KdePrefersDark(const QString &kdeglobals);
std::optional<bool> GtkPrefersDark(const QString &settingsIni);

// The dark palette for the Fusion style.
QPalette DarkPalette();
bool IsDarkPalette(const QPalette &palette);

// The colour of an overdue or error mark on the palette's base: a red that
// reads on a light and on a dark base. A mark always has a sign as well.
QColor WarningColor(const QPalette &palette);

// A banner (a window's heading panel, the About box's title panel): drawn in
// the palette's highlight, its texts in the highlighted text's colour.
void ShowAsBanner(QWidget *banner);

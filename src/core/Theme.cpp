/*
 * Chooses between light and dark colours and puts the matching style and palette on the
 * application. The wish comes from the setting or, for "system", from the desktop: the portal,
 * then KDE's file, then GTK's variable and files. Each path ends in showTheme, which remembers the
 * desktop's original look on its first call and goes back to it when it fits. At the start
 * BeginDesktopThemeRead asks on another thread, InstallTheme collects the answer, and the follower
 * then reacts to changes while followingDesktop() is true.
 */
#include "core/Theme.h"

#include "base/app/Settings.h"
#include "core/KeyTable.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QPointer>
#include <QProxyStyle>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <future>
#include <memory>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString PortalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString AppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString ColorSchemeKey = QStringLiteral("color-scheme");
const QString FusionStyle = QStringLiteral("Fusion");

// The desktop's own style and colours, as the program started with them.
struct DesktopLook {
    QString style;
    QPalette palette;
    bool dark = false;
};
// Empty until showTheme runs for the first time, and not changed afterwards.
std::optional<DesktopLook> &desktopLook()
{
    static std::optional<DesktopLook> look;
    return look;
}
// The style last put on the application, kept so that showTheme can tell whether a new one is
// needed.
QString &styleShown()
{
    static QString name;
    return name;
}
bool &darkShown()
{
    static bool dark = false;
    return dark;
}

// Looks one layer beneath a proxy style, because the name is later used to create the style again.
QString baseStyleName(const QStyle *style)
{
    if (const auto *proxy = qobject_cast<const QProxyStyle *>(style); proxy && proxy->baseStyle())
        return proxy->baseStyle()->name();
    return style->name();
}

// An older portal wraps the value in a second variant.
QVariant unwrapped(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}
QString kdeglobalsFile()
{
    return QDir(configFolder()).filePath(QStringLiteral("kdeglobals"));
}
// The order matters: DesktopPrefersDark takes the first file that gives an answer, so GTK 4 goes
// before GTK 3.
QStringList gtkSettingsFiles()
{
    const QDir config(configFolder());
    return {config.filePath(QStringLiteral("gtk-4.0/settings.ini")),
            config.filePath(QStringLiteral("gtk-3.0/settings.ini"))};
}

// The portal's answer; std::nullopt when there is no portal, or it does not
// know the colour scheme.
std::optional<uint> portalColorScheme()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, PortalInterface,
                                                       QStringLiteral("Read"));
    call << AppearanceNamespace << ColorSchemeKey;
    // Blocks the calling thread for up to 2000 ms. A timeout comes back as an error message, not a
    // reply, and so counts as no portal.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    const uint scheme = unwrapped(reply.arguments().constFirst()).toUInt(&ok);
    return ok ? std::optional<uint>(scheme) : std::nullopt;
}

// Lightness is halfway between the largest and smallest channel, from 0 to 255: the dark palette's
// window (45, 45, 48) gives about 46 and is dark. An invalid colour counts as not dark.
bool lightnessIsDark(const QColor &c)
{
    return c.isValid() && c.lightness() < 128;
}

// Whether the theme shown follows the desktop ("system").
bool &followingDesktop()
{
    static bool following = false;
    return following;
}

// Follows the desktop while the theme is "system": the portal's signal, and
// the KDE and GTK files where there is no portal.
class DesktopFollower : public QObject
{
    Q_OBJECT
public:
    DesktopFollower()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // SLOT() is matched by its text at run time, so the signature here and that of
        // settingChanged must change together.
        if (bus.isConnected())
            bus.connect(PortalService, PortalPath, PortalInterface, QStringLiteral("SettingChanged"), this,
                        SLOT(settingChanged(QString, QString, QDBusVariant)));
        connect(&m_files, &QFileSystemWatcher::fileChanged, this, &DesktopFollower::filesChanged);
        connect(&m_files, &QFileSystemWatcher::directoryChanged, this, &DesktopFollower::filesChanged);
        watchFiles();
    }
public slots:
    void settingChanged(const QString &space, const QString &key, const QDBusVariant &value)
    {
        // The portal sends this signal for its other settings too, so the namespace and the key
        // are both checked.
        if (!followingDesktop() || space != AppearanceNamespace || key != ColorSchemeKey)
            return;
        // A value that is not a number leaves the theme as it is.
        bool ok = false;
        const uint scheme = unwrapped(value.variant()).toUInt(&ok);
        if (ok)
            ApplyTheme(Theme::System, PortalPrefersDark(scheme).value_or(false));
    }

private:
    // The watch list is renewed even while the theme is not "system", so that following works as
    // soon as the theme is switched back. No answer is passed on, so ApplyTheme asks the desktop
    // anew, the portal first.
    void filesChanged()
    {
        // A file written anew under its name is watched again.
        watchFiles();
        if (followingDesktop())
            ApplyTheme(Theme::System);
    }
    // Folders are watched besides the files because a file that is missing or replaced cannot be
    // watched itself. When gtk-4.0 is created later, the change in the configuration folder around
    // it leads back here, and the new folder and its file are added. The contains() tests keep a
    // path from being added twice.
    void watchFiles()
    {
        QStringList files = gtkSettingsFiles();
        files << kdeglobalsFile();
        for (const QString &f : files) {
            const QString folder = QFileInfo(f).absolutePath();
            if (QFileInfo::exists(folder) && !m_files.directories().contains(folder))
                m_files.addPath(folder);
            if (QFileInfo::exists(f) && !m_files.files().contains(f))
                m_files.addPath(f);
        }
    }
    QFileSystemWatcher m_files;
};

// The desktop's preference read off the window's thread as the program
// starts (BeginDesktopThemeRead), until InstallTheme takes it.
std::future<std::optional<bool>> &desktopRead()
{
    // A future that is not valid() means that no read is waiting to be collected.
    static std::future<std::optional<bool>> read;
    return read;
}

} // namespace

Theme ThemeSetting()
{
    // Spaces around the word and its case do not matter: " Dark" reads as dark.
    const QString value = Setting(SettingKey::Theme).toString().trimmed().toLower();
    if (value == QLatin1String("light"))
        return Theme::Light;
    if (value == QLatin1String("dark"))
        return Theme::Dark;
    return Theme::System;
}

std::optional<bool> PortalPrefersDark(uint colorScheme)
{
    if (colorScheme == 1)
        return true;
    if (colorScheme == 2)
        return false;
    // Covers 0, the portal's "no preference", as well as values not known here.
    return std::nullopt;
}

std::optional<bool> KdePrefersDark(const QString &kdeglobals)
{
    if (!QFileInfo::exists(kdeglobals))
        return std::nullopt;
    const QSettings ini(kdeglobals, QSettings::IniFormat);
    // "49,54,59" reads as a list of three.
    QStringList rgb = ini.value(QStringLiteral("Colors:Window/BackgroundNormal")).toStringList();
    // A quoted value arrives as one string with its commas and has to be split here.
    if (rgb.size() == 1)
        rgb = rgb.constFirst().split(QLatin1Char(','));
    if (rgb.size() < 3)
        return std::nullopt;
    bool ok[3];
    const QColor window(rgb.at(0).trimmed().toInt(&ok[0]), rgb.at(1).trimmed().toInt(&ok[1]),
                        rgb.at(2).trimmed().toInt(&ok[2]));
    if (!ok[0] || !ok[1] || !ok[2])
        return std::nullopt;
    // 49,54,59 has a lightness of 54 and so reads as dark.
    return lightnessIsDark(window);
}

std::optional<bool> GtkPrefersDark(const QString &settingsIni)
{
    if (!QFileInfo::exists(settingsIni))
        return std::nullopt;
    const QSettings ini(settingsIni, QSettings::IniFormat);
    const QString prefer =
        ini.value(QStringLiteral("Settings/gtk-application-prefer-dark-theme")).toString().trimmed().toLower();
    // Only a yes settles it here. With 0 and the theme name "Adwaita-dark", the name still decides
    // and the answer is dark.
    if (prefer == QLatin1String("1") || prefer == QLatin1String("true"))
        return true;
    const QString name = ini.value(QStringLiteral("Settings/gtk-theme-name")).toString().trimmed();
    // There is no answer only when both keys are missing or empty; a 0 without a theme name means
    // light.
    if (name.isEmpty() && prefer.isEmpty())
        return std::nullopt;
    return name.endsWith(QLatin1String("-dark"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(":dark"), Qt::CaseInsensitive);
}

std::optional<bool> DesktopPrefersDark()
{
    // A number from the portal is final. Even "no preference" returns at once, and the KDE and GTK
    // settings are not asked.
    if (const std::optional<uint> scheme = portalColorScheme())
        return PortalPrefersDark(*scheme);
    if (const std::optional<bool> kde = KdePrefersDark(kdeglobalsFile()))
        return kde;
    // GTK_THEME ("Adwaita:dark") overrides the files for GTK programs.
    if (const QString env = qEnvironmentVariable("GTK_THEME"); !env.isEmpty())
        return env.endsWith(QLatin1String(":dark"), Qt::CaseInsensitive) ||
               env.endsWith(QLatin1String("-dark"), Qt::CaseInsensitive);
    for (const QString &file : gtkSettingsFiles())
        if (const std::optional<bool> gtk = GtkPrefersDark(file))
            return gtk;
    return std::nullopt;
}

QPalette DarkPalette()
{
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 32), text(230, 230, 230), disabledText(140, 140, 140);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(40, 40, 43));
    p.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(55, 55, 58));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, QColor(80, 80, 84));
    p.setColor(QPalette::Midlight, QColor(66, 66, 70));
    p.setColor(QPalette::Mid, QColor(40, 40, 43));
    p.setColor(QPalette::Dark, QColor(22, 22, 24));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(42, 110, 190));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(110, 170, 255));
    p.setColor(QPalette::LinkVisited, QColor(190, 140, 255));
    // setColor without a group sets the role for all groups, so the disabled and inactive colours
    // must come after the general ones or they would be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    // A disabled field takes the window's colour and blends into it.
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(70, 70, 74));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(60, 80, 110));
    return p;
}

bool IsDarkPalette(const QPalette &palette)
{
    return lightnessIsDark(palette.color(QPalette::Active, QPalette::Window));
}

// Judged by Base, not Window, since that is what the mark is drawn on. On a light base,
// darker(130) brings the red channel from 255 down to about 196.
QColor WarningColor(const QPalette &palette)
{
    return lightnessIsDark(palette.color(QPalette::Active, QPalette::Base)) ? QColor(255, 120, 120)
                                                                          : QColor(Qt::red).darker(130);
}

bool DarkThemeShown()
{
    return IsDarkPalette(QGuiApplication::palette());
}

namespace {

// Shows the theme; desktopDark is the desktop's answer for "system"
// (std::nullopt: no preference).
void showTheme(Theme theme, std::optional<bool> desktopDark)
{
    // Styles and widget palettes need a QApplication; under a plain QCoreApplication nothing
    // happens.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    std::optional<DesktopLook> &desktop = desktopLook();
    // Must happen before the first change below, since afterwards the desktop's own look could no
    // longer be read from the application.
    if (!desktop) {
        const QPalette own = QGuiApplication::palette();
        desktop = DesktopLook{baseStyleName(QApplication::style()), own, IsDarkPalette(own)};
        styleShown() = desktop->style;
    }
    followingDesktop() = theme == Theme::System;
    // Without a preference the desktop's own colours stay.
    const bool dark = theme == Theme::Dark || (theme == Theme::System && desktopDark.value_or(desktop->dark));
    // The desktop's style is used only when its own colours already match the wish. On a light
    // desktop, Dark gives Fusion with DarkPalette(), and going back to Light restores the saved
    // style and palette.
    const QString style = dark == desktop->dark ? desktop->style : FusionStyle;
    // A new style makes the widgets be polished again, so the same one is not set twice. It goes
    // before the palette because a change of style can reset the palette.
    if (style.compare(styleShown(), Qt::CaseInsensitive) != 0) {
        QApplication::setStyle(NewDesktopStyle(style));
        styleShown() = style;
    }
    if (dark == desktop->dark) {
        QApplication::setPalette(desktop->palette);
    } else if (dark) {
        QApplication::setPalette(DarkPalette());
    } else {
        // Reached only for light on a dark desktop. The caller owns what create() returns, and
        // this style is needed just for its palette.
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(FusionStyle));
        QApplication::setPalette(fusion->standardPalette());
    }
    darkShown() = dark;
}

} // namespace

void ApplyTheme(Theme theme, std::optional<bool> desktopDark)
{
    // Only "system" without a given answer asks the desktop, which can hold up the caller while
    // the portal is slow.
    if (theme == Theme::System && !desktopDark)
        desktopDark = DesktopPrefersDark();
    showTheme(theme, desktopDark);
}

void ShowAsBanner(QWidget *banner)
{
    // Without this the background role is not painted and the parent shows through. Roles rather
    // than fixed colours let the banner follow a later change of theme. Only children that exist
    // at this call are given the text role.
    banner->setAutoFillBackground(true);
    banner->setBackgroundRole(QPalette::Highlight);
    banner->setForegroundRole(QPalette::HighlightedText);
    for (QWidget *w : banner->findChildren<QWidget *>())
        w->setForegroundRole(QPalette::HighlightedText);
}

void BeginDesktopThemeRead()
{
    if (ThemeSetting() != Theme::System || desktopRead().valid())
        return;
    // launch::async forces a thread of its own; otherwise the read could be put off until get()
    // and run on the window's thread.
    desktopRead() = std::async(std::launch::async, [] { return DesktopPrefersDark(); });
}

void InstallTheme()
{
    const Theme theme = ThemeSetting();
    if (!desktopRead().valid()) {
        ApplyTheme(theme);
        return;
    }
    // get() waits for the thread to finish and can be called only once per read.
    const std::optional<bool> desktopDark = desktopRead().get();
    desktopRead() = {};
    // Goes past ApplyTheme, which would take an answer of "no preference" for a missing one and
    // ask the desktop again.
    showTheme(theme, desktopDark);
}

void FollowDesktopTheme()
{
    // Turns null when the application deletes the follower, so that a later call creates a new one
    // instead of using a dead pointer.
    static QPointer<DesktopFollower> one;
    if (!one)
        one = new DesktopFollower;
    one->setParent(qApp);
}

#include "Theme.moc"

#include "base/app/Language.h"

#include "base/app/Settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

std::unique_ptr<QTranslator> g_program, g_qt;

// Loads a translation for the locale into the translator; false when there is
// none (English, or a language not translated).
bool load(QTranslator *translator, const QLocale &locale, const QString &name, const QString &folder)
{
    return translator->load(locale, name, QStringLiteral("_"), folder);
}

} // namespace

QLocale LanguageLocale(const QString &setting)
{
    const QString code = setting.trimmed();
    if (code.isEmpty() || code.compare(QLatin1String("system"), Qt::CaseInsensitive) == 0)
        return QLocale::system();
    return QLocale(code);
}

void InstallLanguage()
{
    InstallLanguage(LanguageLocale(Setting(SettingKey::Language).toString()));
}

void InstallLanguage(const QLocale &locale)
{
    for (auto *t : {&g_program, &g_qt}) {
        if (*t)
            QCoreApplication::removeTranslator(t->get());
        t->reset();
    }
    QLocale::setDefault(locale);
    // The program's texts are English; its English file holds only the
    // plural forms of the texts with a count.
    const bool english = locale.language() == QLocale::English || locale.language() == QLocale::C;
    auto program = std::make_unique<QTranslator>();
    if (load(program.get(), english ? QLocale(QLocale::English) : locale, QStringLiteral("vantora"),
             QStringLiteral(":/i18n"))) {
        QCoreApplication::installTranslator(program.get());
        g_program = std::move(program);
    }
    if (english)
        return;
    auto qt = std::make_unique<QTranslator>();
    if (load(qt.get(), locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        g_qt = std::move(qt);
    }
}

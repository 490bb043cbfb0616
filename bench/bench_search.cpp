// How long the search by company name takes, with 100,000 companies, from a
// keystroke in its box to the grid showing its first rows.
#include "BenchData.h"

#include "company/frmSCompany.h"
#include "company/frmSContact.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <cstdio>

namespace {

struct Timing {
    QString what;
    double ms;
    int loaded;
    QString first;
};

// One keystroke in the box, then a paint of the grid's visible rows.
Timing keystroke(QLineEdit *box, QTableView *grid, int key, const QString &text, const QString &what)
{
    const double start = ElapsedMs();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(box, &press);
    QCoreApplication::sendEvent(box, &release);
    grid->viewport()->repaint();
    const double ms = ElapsedMs() - start;
    QAbstractItemModel *m = grid->model();
    return {what, ms, m->rowCount(), m->rowCount() > 0 ? m->index(0, 0).data().toString() : QStringLiteral("-")};
}

void run(const char *title, QLineEdit *box, QTableView *grid)
{
    std::printf("\n%s\n%-28s %10s %8s  %s\n", title, "box after the key", "ms", "loaded", "first row");
    QList<Timing> all;
    auto type = [&](const QString &chars) {
        for (QChar c : chars) {
            const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
            all << keystroke(box, grid, key, QString(c), QString());
            all.last().what = box->text();
        }
    };
    auto erase = [&](int n) {
        for (int i = 0; i < n; ++i) {
            all << keystroke(box, grid, Qt::Key_Backspace, QString(), QString());
            all.last().what = box->text().isEmpty() ? QStringLiteral("(empty)") : box->text();
        }
    };
    type(QStringLiteral("acme"));          // many matches
    erase(4);                              // back to the full list
    type(QStringLiteral("omega delta 9")); // fewer and fewer
    erase(13);
    type(QStringLiteral("99999")); // one or two matches: the whole table is read
    erase(5);
    type(QStringLiteral("zq")); // no match at all
    erase(2);
    for (const Timing &t : all)
        std::printf("%-28s %10.1f %8d  %s\n", qPrintable(t.what.left(28)), t.ms, t.loaded,
                    qPrintable(t.first.left(40)));
    QList<double> ms;
    for (const Timing &t : all)
        ms << t.ms;
    std::sort(ms.begin(), ms.end());
    std::printf("keystrokes %lld: median %.1f ms, 90th %.1f ms, worst %.1f ms\n", static_cast<long long>(ms.size()),
                ms.at(ms.size() / 2), ms.at(ms.size() * 9 / 10), ms.last());
}

// The search's controls, by their names.
QTableView *grid(QWidget *screen)
{
    return screen->findChild<QTableView *>(QStringLiteral("DG"));
}
QLineEdit *box(QWidget *screen)
{
    return screen->findChild<QLineEdit *>(QStringLiteral("teXt4"));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchDatabase db;
    double start = ElapsedMs();
    db.addCompanies(100000);
    std::printf("100,000 companies made in %.0f ms\n", ElapsedMs() - start);

    start = ElapsedMs();
    auto *byName = new frmSCompany;
    byName->show();
    grid(byName)->viewport()->repaint();
    std::printf("search by company name opened with its full list in %.1f ms\n", ElapsedMs() - start);
    run("Search by company name", box(byName), grid(byName));
    byName->close();
    delete byName;

    start = ElapsedMs();
    auto *byContact = new frmSContact;
    byContact->show();
    grid(byContact)->viewport()->repaint();
    std::printf("\nsearch by contact person opened in %.1f ms\n", ElapsedMs() - start);
    run("Search by contact person", box(byContact), grid(byContact));
    byContact->close();
    delete byContact;
    return 0;
}

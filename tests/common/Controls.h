#pragma once
// A screen's control found by its object name, the way a user finds it by its
// caption: tests and benchmarks never reach into a screen's generated form.
// And what a user does with the controls that have no object name of ours:
// a scroll bar's handle, a file dialog.
// The kinds of control the screens are made of.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTableWidget>

#include <QApplication>
#include <QFileDialog>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <functional>

template <class T> T *Ctl(const QObject *screen, const char *name)
{
    T *control = screen ? screen->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    if (!control)
        qFatal("No control \"%s\" of type %s on %s", name, T::staticMetaObject.className(),
               screen ? screen->metaObject()->className() : "no screen");
    return control;
}

// Where a scroll bar's handle is drawn, where the mouse takes it.
inline QRect ScrollBarHandle(const QScrollBar *bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
}

// Answers the next file dialog with the file name, typed into its name field,
// and accepts it; beforeAccept runs just before the dialog is accepted.
inline void AnswerFileDialog(const QString &fileName, const std::function<void()> &beforeAccept = {})
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, fileName, beforeAccept] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The dialog may still be reading its folder: the name is typed
        // again until the dialog holds it.
        if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->setText(fileName);
        if (dialog->selectedFiles().value(0) != fileName)
            return;
        timer->stop();
        timer->deleteLater();
        if (beforeAccept)
            beforeAccept();
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
    });
    timer->start(0);
}

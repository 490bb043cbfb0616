#pragma once
// A screen's control found by its object name, the way a user finds it by its
// caption: tests and benchmarks never reach into a screen's generated form.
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

#include <QObject>
#include <QString>
#include <QtGlobal>

template <class T> T *Ctl(const QObject *screen, const char *name)
{
    T *control = screen ? screen->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    if (!control)
        qFatal("No control \"%s\" of type %s on %s", name, T::staticMetaObject.className(),
               screen ? screen->metaObject()->className() : "no screen");
    return control;
}

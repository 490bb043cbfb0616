#pragma once
// How the screens appear on the accessibility bus. Every window is named
// when it is shown: each control a label is the buddy of takes the label's
// text without its colon and access key (and again when the language
// changes); a name given in the .ui file or in code stays. A combo box is
// named by its label, not by its value.
#include <QString>
#include <functional>

class QLabel;
class QWidget;

// Installs the naming of every window and the combo boxes' and pressable
// labels' accessible interfaces. Part of InstallDesktopConventions.
void InstallAccessibleNames();

// Names the controls of one window now (InstallAccessibleNames does it as
// the window is shown).
void NameControls(QWidget *window);

// A label's text as a name: "&Company Name:" gives "Company Name".
QString NameFromLabel(const QString &labelText);

// A label that acts as a button: a click, or Space or Enter once it has the
// keyboard (Tab reaches it while it is enabled), runs press. It is a button
// named name on the accessibility bus.
void MakePressable(QLabel *label, const QString &name, const std::function<void()> &press);
// For the Enter key of the desktop conventions: presses the label when it is
// a pressable one, and says whether it was.
bool PressIfPressable(QWidget *focused);

// A label that holds state but is never shown (a record's ID): kept off the
// accessibility bus, and out of its window's layout.
void KeepOffAccessibilityBus(QLabel *label);

#pragma once
// Applying the UI texts of the current language to one window.
//
// Components are the window's named children with a design class (vcl::named), less those of
// a child window, which has components of its own (vcl::componentsOf). Captions are
// set for the classes TElLabel, TElPopupButton, TElRadioButton, TElCheckBox, TElPanel,
// TElGroupBox, TElGraphicButton, TElTabSheet and TmxOutlookBarHeader, and for menu items
// (TTntMenuItem) other than separators; hints for the same classes less TElTabSheet plus
// TTntDrawGrid, when the component shows hints (a `ShowHint` property that is false turns
// them off; without it, hints are on). Class names match exactly.
#include <QString>

class QObject;
class QWidget;

// Translates `window` from LanguageTable. `caption` (optional) receives the window's own
// caption text: the ".Caption" entry, or " " when the table is empty or lacks it. `designName`
// replaces the window's own design name when given. Components whose keys are missing keep
// their text.
void TranslateForm(QWidget* window, QString* caption = nullptr,
                   const QString& designName = QString());

// What a window's creation does with the language: translates it, takes the caption handed
// back unless it is blank, and sets the window's font to Tahoma 9.
void TranslateWindowAtCreation(QWidget* window);

// The caption of a component as the translator sees it (button, label, group box, tab page,
// menu item text, or the `Caption` property of anything else).
QString ComponentCaption(const QObject* component);
void SetComponentCaption(QObject* component, const QString& text);
QString ComponentHint(const QObject* component);
void SetComponentHint(QObject* component, const QString& text);

// Whether the class is one whose caption / hint the translator sets.
bool TranslatesCaption(const QString& vclClass);
bool TranslatesHint(const QString& vclClass);

#pragma once
// Small builders shared by the Configuration page and its groups: captioned group boxes,
// labels and edits with the page's English captions (a Korean run retitles them later),
// and the per-channel rows.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStringList>

#include <algorithm>
#include <array>

#include "core/runtime.h"
#include "core/settings.h"
#include "core/texts.h"

namespace qelvo {

// Controls of one kind for channels 1..6; entry 0 is unused.
template <typename T>
using ChannelControls = std::array<T*, kChannelCount>;

// The per-channel groups lie side by side, one row per channel: each grid gets the same
// header row, row height and spacing, so that a channel's row lines up across the groups.
inline int ChannelRowHeight() {
  const QComboBox combo;
  const QLineEdit edit;
  return std::max(combo.sizeHint().height(), edit.sizeHint().height());
}

inline void LayChannelRows(QGridLayout* grid) {
  grid->setVerticalSpacing(3);
  grid->setHorizontalSpacing(4);
  grid->setContentsMargins(6, 4, 6, 4);
  const int height = ChannelRowHeight();
  for (int row = 0; row < kChannelCount; ++row) {
    grid->setRowMinimumHeight(row, height);
  }
  grid->setRowStretch(kChannelCount, 1);
}

// A row's check box without a caption of its own (the column's caption names it), centred.
inline QCheckBox* NewRowCheck(const QString& name, QWidget* parent) {
  auto* check = new QCheckBox(parent);
  check->setObjectName(name);
  return check;
}

inline QString ChannelLabel(int channel) { return QStringLiteral("CH%1").arg(channel); }

// The first `count` type names ("K", "R", ...), as the type lists show them.
inline QStringList TypeItems(int count) {
  QStringList items;
  for (int i = 0; i < count; ++i) {
    items << QString::fromLatin1(RunState::TypeNames[static_cast<std::size_t>(i)]);
  }
  return items;
}

inline QGroupBox* NewGroup(const TextPair& caption, const char* name, QWidget* parent) {
  auto* group = new QGroupBox(Pick(caption, false), parent);
  group->setObjectName(QString::fromLatin1(name));
  return group;
}

inline QLabel* NewLabel(const TextPair& caption, QWidget* parent) {
  return new QLabel(Pick(caption, false), parent);
}

inline QLineEdit* NewEdit(const QString& text, QWidget* parent) {
  auto* edit = new QLineEdit(text, parent);
  edit->setMinimumWidth(60);
  return edit;
}

// A field in error: light red behind it, dark red text and a tool tip that names the
// problem, in every state of the field (most of the page's fields are disabled). An empty
// problem gives the field its normal look back.
inline void ShowFieldError(QWidget* field, const QString& problem) {
  field->setToolTip(problem);
  if (problem.isEmpty()) {
    field->setAutoFillBackground(false);
    field->setPalette(QPalette());  // the inherited palette again
    return;
  }
  const QColor background(255, 205, 205);
  const QColor text(150, 0, 0);
  QPalette palette = field->palette();
  for (const QPalette::ColorGroup group :
       {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window}) {
      palette.setColor(group, role, background);
    }
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
      palette.setColor(group, role, text);
    }
  }
  field->setAutoFillBackground(true);
  field->setPalette(palette);
}

}  // namespace qelvo

#include "gui/dialogs/exit_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "gui/messages.h"
#include "gui/object_names.h"

namespace pelmora {

ExitDialog::ExitDialog(QWidget* parent) : QDialog(parent) {
  using namespace window_messages;
  setObjectName(QString::fromUtf8(object_names::kExitDialog));
  setWindowTitle(QString::fromUtf8(kExitTitle));
  setFixedSize(273, 163);

  auto* icon = new QToolButton(this);
  icon->setObjectName(QString::fromUtf8(object_names::kExitIcon));
  icon->setAccessibleName(icon->objectName());
  icon->setAutoRaise(true);
  icon->setFocusPolicy(Qt::NoFocus);
  icon->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
  icon->setIconSize(QSize(40, 40));
  icon->setGeometry(22, 30, 48, 48);

  auto* question = new QLabel(QString::fromUtf8(kExitQuestion), this);
  question->setObjectName(QString::fromUtf8(object_names::kExitQuestion));
  question->setAccessibleName(question->text());
  question->setGeometry(82, 38, 180, 32);

  auto* yes = new QPushButton(QString::fromUtf8(kExitYes), this);
  yes->setObjectName(QString::fromUtf8(kExitYes));
  yes->setAccessibleName(yes->text());
  yes->setGeometry(42, 110, 84, 28);
  connect(yes, &QPushButton::clicked, this, &QDialog::accept);

  auto* no = new QPushButton(QString::fromUtf8(kExitNo), this);
  no->setObjectName(QString::fromUtf8(kExitNo));
  no->setAccessibleName(no->text());
  no->setGeometry(146, 110, 84, 28);
  no->setDefault(true);
  connect(no, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace pelmora

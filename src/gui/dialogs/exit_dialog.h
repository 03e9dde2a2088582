#pragma once

#include <QDialog>

namespace pelmora {

// "退出程序？": accepted with "确 定", rejected with "取 消". Opened modal with open(), so
// no nested event loop runs while it is up.
class ExitDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ExitDialog(QWidget* parent = nullptr);
};

}  // namespace pelmora

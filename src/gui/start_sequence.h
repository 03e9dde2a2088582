#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

#include "gui/core_bridge.h"

namespace pelmora {

class MainWindow;
class SplashWindow;
class WindowSkin;

// The program's start: the splash window while the credential list loads on a worker, then the
// main window's set-up in its fixed order, then the main window. Finished(false) when the list
// came back empty: the user has been told, and the program should end without the main window.
class StartSequence : public QObject {
  Q_OBJECT

 public:
  // `load_credentials` blocks (it runs on a worker) and gives the number of pairs loaded.
  StartSequence(MainWindow& window, std::function<int(std::stop_token)> load_credentials,
                QObject* parent = nullptr);
  ~StartSequence() override;

  // Before Start(); the skin must outlive the sequence's start. None: Qt's own style.
  void SetSkin(WindowSkin* skin) { skin_ = skin; }
  void Start();

  // Null once the main window is up: the splash has done its work and is gone.
  SplashWindow* splash() const { return splash_.get(); }

 signals:
  void Finished(bool started);

 private:
  void OnCredentialsLoaded(int pair_count);
  void ShowMainWindow(int pair_count);

  MainWindow& window_;
  std::function<int(std::stop_token)> load_credentials_;
  std::unique_ptr<SplashWindow> splash_;
  WindowSkin* skin_ = nullptr;
  CoreBridge bridge_;
  std::jthread loader_;  // last: joined before anything it reports to goes away
};

}  // namespace pelmora

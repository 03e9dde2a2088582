#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>
#include <tuple>
#include <utility>

namespace pelmora {

// The one way from the core's threads to the window. A bridge belongs to the window object it
// serves (a member, so it goes with it) and lives on the UI thread; the core's threads hold a
// Sender, never the object. A notice posted from any thread runs later on the UI thread, after
// the notices posted before it. Posting never waits for the UI thread (a worker waiting for it
// while it joins that worker would never end), and nothing here runs an event loop.
//
// One lifetime rule: a notice for an object that is gone is dropped. A notice still queued
// when the bridge goes is discarded with it; one posted later is refused at the door the bridge
// closes as it goes.
class CoreBridge : public QObject {
  Q_OBJECT

 public:
  // What a core thread holds instead of a window object: cheap to copy, safe from any thread,
  // and harmless once the bridge is gone.
  class Sender {
   public:
    // False when the bridge is gone and `notice` was dropped.
    bool Post(std::function<void()> notice) const;
    // False once the bridge is gone; from then on everything posted is dropped.
    bool open() const;

   private:
    friend class CoreBridge;
    struct Door;
    explicit Sender(std::shared_ptr<Door> door);

    std::shared_ptr<Door> door_;
  };

  CoreBridge();
  ~CoreBridge() override;

  Sender sender() const { return sender_; }

  // A callback to hand to the core: each call, from whatever thread, posts `on_ui_thread` with
  // copies of the call's arguments.
  template <typename OnUiThread>
  auto Relay(OnUiThread on_ui_thread) const {
    return [sender = sender_, on_ui_thread = std::move(on_ui_thread)](const auto&... arguments) {
      sender.Post([on_ui_thread, copies = std::make_tuple(arguments...)] {
        std::apply(on_ui_thread, copies);
      });
    };
  }

  // Runs `work(stop_token)` on a core thread of its own, then posts `done(result)` unless the work
  // was stopped. The caller keeps the thread as its last member, so that it is stopped and joined
  // before anything the work uses goes away.
  template <typename Work, typename Done>
  std::jthread RunThenCallBack(Work work, Done done) const {
    return std::jthread([sender = sender_, work = std::move(work),
                         done = std::move(done)](std::stop_token stop) mutable {
      auto result = work(stop);
      if (stop.stop_requested()) return;
      sender.Post([done = std::move(done), result = std::move(result)] { done(result); });
    });
  }

 private:
  Q_INVOKABLE void RunNext();

  Sender sender_;
};

}  // namespace pelmora

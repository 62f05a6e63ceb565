// SPDX-License-Identifier: GPL-3.0-or-later
// The polling worker's task queue: the window appends, the worker takes one at a time.
#pragma once

#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>

#include "protocol/vocabulary.h"

namespace tavrin {

class TaskQueue {
 public:
  void push(Task t) {
    std::lock_guard lock(mutex_);
    queue_.push_back(t);
  }
  std::optional<Task> take() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    const Task t = queue_.front();
    queue_.pop_front();
    return t;
  }
  // Appends a poll unless one already waits; true when it appended one.
  bool queueStatusUnlessWaiting() {
    std::lock_guard lock(mutex_);
    if (std::find(queue_.begin(), queue_.end(), Task::status) != queue_.end()) return false;
    queue_.push_back(Task::status);
    return true;
  }
  // Drops every task but the polls: what was asked of an earlier connection.
  void keepOnlyPolls() {
    std::lock_guard lock(mutex_);
    std::erase_if(queue_, [](Task t) { return t != Task::status; });
  }
  std::deque<Task> snapshot() const {
    std::lock_guard lock(mutex_);
    return queue_;
  }

 private:
  mutable std::mutex mutex_;
  std::deque<Task> queue_;
};

}  // namespace tavrin

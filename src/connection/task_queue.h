// SPDX-License-Identifier: GPL-3.0-or-later
// The polling worker's task queue: the window appends requests, the worker takes one at a
// time.
#pragma once

#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>

#include "protocol/request.h"

namespace tavrin {

class TaskQueue {
 public:
  void push(TaskRequest t) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(t));
  }
  std::optional<TaskRequest> take() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    TaskRequest t = std::move(queue_.front());
    queue_.pop_front();
    return t;
  }
  // Appends a poll unless one already waits; true when it appended one.
  bool queueStatusUnlessWaiting() {
    std::lock_guard lock(mutex_);
    if (std::any_of(queue_.begin(), queue_.end(), isPoll)) return false;
    queue_.push_back(Task::status);
    return true;
  }
  // Drops every task but the polls: what was asked of an earlier connection.
  void keepOnlyPolls() {
    std::lock_guard lock(mutex_);
    std::erase_if(queue_, [](const TaskRequest& t) { return !isPoll(t); });
  }
  // The tasks waiting, by name.
  std::deque<Task> snapshot() const {
    std::lock_guard lock(mutex_);
    std::deque<Task> tasks;
    for (const TaskRequest& t : queue_) tasks.push_back(t.task);
    return tasks;
  }

 private:
  static bool isPoll(const TaskRequest& t) { return t.task == Task::status; }

  mutable std::mutex mutex_;
  std::deque<TaskRequest> queue_;
};

}  // namespace tavrin

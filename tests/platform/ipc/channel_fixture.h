// A channel server on a thread of its own, with a topic whose commands the test can hold and release.
#pragma once

#include "platform/ipc/channel_server.h"
#include "platform/ipc/poll_dispatcher.h"

#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

// Its commands pump the server's loop until released, as the program's do while a print runs.
class HeldTopic : public IChannelTopic {
public:
    explicit HeldTopic(CPollDispatcher& loop) : m_loop(loop) {}
    bool IsBusy() override { return busy; }
    int Execute(const std::string& text) override {
        ++started;
        m_loop.RunUntil([this] { return release.load(); }, 10000);
        ++finished;
        return int(text.size());
    }
    bool CanAdvise(const std::string& item) override { return item == "Update"; }

    std::atomic<bool> busy{false}, release{true};
    std::atomic<int> started{0}, finished{0};

private:
    CPollDispatcher& m_loop;
};

class ServerThread {
public:
    static constexpr const char* kService = "QvTest";

    explicit ServerThread(const std::string& folder, const std::function<void(CChannelServer&)>& setup = {}) {
        server.AddTopic("System", &topic);
        if (setup) setup(server);
        started = server.StartIn(folder, &error);
        thread = std::thread([this] {
            while (!stop) {
                loop.RunOnce(10);
                RunTasks();
            }
        });
    }
    ~ServerThread() {
        stop = true;
        thread.join();
        server.Stop();
    }
    // Runs task on the server's thread and waits for it.
    template <class F>
    auto Run(F task) -> decltype(task()) {
        std::packaged_task<decltype(task())()> job(task);
        auto done = job.get_future();
        {
            std::lock_guard lock(m_mutex);
            m_tasks.emplace_back([&job] { job(); });
        }
        return done.get();
    }

    CPollDispatcher loop;
    HeldTopic topic{loop};
    CChannelServer server{kService, loop};
    bool started = false;
    CString error;

private:
    void RunTasks() {
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard lock(m_mutex);
            tasks.swap(m_tasks);
        }
        for (auto& t : tasks) t();
    }

    std::atomic<bool> stop{false};
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_tasks;
    std::thread thread;
};

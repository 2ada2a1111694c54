#pragma once
// A connection to the sound server (never starting one) on libpulse's threaded main loop, whose
// thread takes no signals: what a playback sink and a recorder share. Streams are made and run
// by their owner, with the main loop locked.
#include <atomic>
#include <string>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace audio {

class PulseConnection {
  public:
    PulseConnection() = default;
    ~PulseConnection() { close(); }
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Connects as `client_name` and waits until the connection is ready. On failure returns
    // false, closed, and error() says why in libpulse's words.
    [[nodiscard]] bool open(const char* client_name);
    // Ends `stream` if there is one (its callbacks first), then the connection; the main
    // loop's thread has ended when it returns. Safe to call when closed.
    void close(pa_stream*& stream);
    void close() {
        pa_stream* none = nullptr;
        close(none);
    }
    bool is_open() const { return loop_ != nullptr; }

    pa_threaded_mainloop* loop() const { return loop_; }
    pa_context* context() const { return context_; }
    // The connection failed or ended since open() (the server went away).
    bool failed() const { return failed_.load(); }

    // With the main loop locked: waits until `stream` is ready; false once it or the
    // connection has failed.
    bool wait_stream_ready(pa_stream* stream);
    // True once the stream has failed or ended.
    static bool stream_failed(pa_stream* stream);
    // On the main loop's thread, from a stream's callback: moves the thread to real-time
    // priority when the process may, the first time only.
    void raise_loop_thread();
    // For the stream's state callback (user data: this connection): wakes a waiting thread.
    static void signal_stream_state(pa_stream* stream, void* user_data);

    // Says why: `what`, and libpulse's last error once connected.
    void fail(const char* what);
    const std::string& error() const { return error_; }

  private:
    static void on_context_state(pa_context* context, void* user_data);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    std::atomic<bool> failed_{false};
    bool raised_ = false;  // the main loop's thread asked for real-time priority (its own flag)
    std::string error_;
};

}  // namespace audio

// The sound server's client library is loaded the first time a sound is played, not at start:
// it pulls in a dozen more (codecs, D-Bus, ...) that the first paint does not need. Each
// libpulse function the program calls is defined here and forwards to the library; without
// the library every call fails the way libpulse reports a failure, and the program stays quiet.
#include <dlfcn.h>
#include <pulse/pulseaudio.h>

namespace {

// Null stands both for a library that could not be loaded and for a name it doesn't have, so a
// forwarder has one failure to test.
void* Symbol(const char* name) {
    // Runs once, at the first lookup; other threads arriving meanwhile wait for it. A failed load
    // is remembered too, so installing the library takes effect only at the next start. The handle
    // is never closed, because the forwarders keep pointers into the library. RTLD_NOW makes
    // unresolved functions fail the load here instead of in the middle of a sound.
    static void* const library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    // Searching through the handle finds the library's own function. A search of the whole program
    // could find the forwarder of the same name, which would then call itself without end.
    return library ? dlsym(library, name) : nullptr;
}

}  // namespace

// Each forwarder looks its function up at its own first call and keeps the pointer, null included.
// `params` and `args` carry their own parentheses, so their commas don't split the macro's
// arguments. For a void function `failed` is left empty, which makes a plain `return;`, and
// returning the void result of `real` is valid C++. The signature must match the one in the
// libpulse header: with C linkage a different parameter list is a conflicting declaration, not an
// overload.
#define PULSE_FORWARD(R, name, failed, params, args)                              \
    extern "C" R name params {                                                    \
        static const auto real = reinterpret_cast<R(*) params>(Symbol(#name));    \
        if (!real) return failed;                                                 \
        return real args;                                                         \
    }

// Without the library this first call gives null, and the audio thread in PulseSoundPlayer returns
// before it calls any other function. A new entry needs the value its callers take for failure:
// here null for pointers, -1 for int results, 0 for sizes and the failed state for the two state
// getters. `args` must repeat the names of `params` in order; two of the same type swapped, such
// as key and value in pa_proplist_sets, would still compile.
PULSE_FORWARD(pa_mainloop*, pa_mainloop_new, nullptr, (void), ())
PULSE_FORWARD(void, pa_mainloop_free, , (pa_mainloop * m), (m))
PULSE_FORWARD(pa_mainloop_api*, pa_mainloop_get_api, nullptr, (pa_mainloop * m), (m))
PULSE_FORWARD(void, pa_mainloop_quit, , (pa_mainloop * m, int retval), (m, retval))
PULSE_FORWARD(int, pa_mainloop_run, -1, (pa_mainloop * m, int* retval), (m, retval))

PULSE_FORWARD(pa_proplist*, pa_proplist_new, nullptr, (void), ())
PULSE_FORWARD(void, pa_proplist_free, , (pa_proplist * p), (p))
PULSE_FORWARD(int, pa_proplist_sets, -1, (pa_proplist * p, const char* key, const char* value), (p, key, value))

PULSE_FORWARD(pa_context*, pa_context_new_with_proplist, nullptr,
              (pa_mainloop_api * mainloop, const char* name, const pa_proplist* proplist), (mainloop, name, proplist))
PULSE_FORWARD(int, pa_context_connect, -1,
              (pa_context * c, const char* server, pa_context_flags_t flags, const pa_spawn_api* api),
              (c, server, flags, api))
PULSE_FORWARD(void, pa_context_disconnect, , (pa_context * c), (c))
PULSE_FORWARD(pa_context_state_t, pa_context_get_state, PA_CONTEXT_FAILED, (const pa_context* c), (c))
PULSE_FORWARD(void, pa_context_set_state_callback, , (pa_context * c, pa_context_notify_cb_t cb, void* userdata),
              (c, cb, userdata))
PULSE_FORWARD(void, pa_context_unref, , (pa_context * c), (c))

PULSE_FORWARD(pa_stream*, pa_stream_new, nullptr,
              (pa_context * c, const char* name, const pa_sample_spec* ss, const pa_channel_map* map),
              (c, name, ss, map))
PULSE_FORWARD(int, pa_stream_connect_playback, -1,
              (pa_stream * s, const char* dev, const pa_buffer_attr* attr, pa_stream_flags_t flags,
               const pa_cvolume* volume, pa_stream* sync_stream),
              (s, dev, attr, flags, volume, sync_stream))
PULSE_FORWARD(int, pa_stream_disconnect, -1, (pa_stream * s), (s))
PULSE_FORWARD(void, pa_stream_unref, , (pa_stream * s), (s))
PULSE_FORWARD(pa_stream_state_t, pa_stream_get_state, PA_STREAM_FAILED, (const pa_stream* p), (p))
PULSE_FORWARD(void, pa_stream_set_state_callback, , (pa_stream * s, pa_stream_notify_cb_t cb, void* userdata),
              (s, cb, userdata))
PULSE_FORWARD(void, pa_stream_set_write_callback, , (pa_stream * p, pa_stream_request_cb_t cb, void* userdata),
              (p, cb, userdata))
PULSE_FORWARD(size_t, pa_stream_writable_size, 0, (const pa_stream* p), (p))
PULSE_FORWARD(int, pa_stream_begin_write, -1, (pa_stream * p, void** data, size_t* nbytes), (p, data, nbytes))
PULSE_FORWARD(int, pa_stream_cancel_write, -1, (pa_stream * p), (p))
PULSE_FORWARD(int, pa_stream_write, -1,
              (pa_stream * p, const void* data, size_t nbytes, pa_free_cb_t free_cb, int64_t offset,
               pa_seek_mode_t seek),
              (p, data, nbytes, free_cb, offset, seek))
PULSE_FORWARD(pa_operation*, pa_stream_cork, nullptr, (pa_stream * s, int b, pa_stream_success_cb_t cb, void* userdata),
              (s, b, cb, userdata))
PULSE_FORWARD(pa_operation*, pa_stream_drain, nullptr, (pa_stream * s, pa_stream_success_cb_t cb, void* userdata),
              (s, cb, userdata))
PULSE_FORWARD(pa_operation*, pa_stream_flush, nullptr, (pa_stream * s, pa_stream_success_cb_t cb, void* userdata),
              (s, cb, userdata))
PULSE_FORWARD(void, pa_operation_unref, , (pa_operation * o), (o))

PULSE_FORWARD(pa_channel_map*, pa_channel_map_init_extend, nullptr,
              (pa_channel_map * m, unsigned channels, pa_channel_map_def_t def), (m, channels, def))
PULSE_FORWARD(size_t, pa_frame_size, 0, (const pa_sample_spec* spec), (spec))
PULSE_FORWARD(size_t, pa_usec_to_bytes, 0, (pa_usec_t t, const pa_sample_spec* spec), (t, spec))
PULSE_FORWARD(struct timeval*, pa_gettimeofday, nullptr, (struct timeval * tv), (tv))
PULSE_FORWARD(struct timeval*, pa_timeval_add, nullptr, (struct timeval * tv, pa_usec_t v), (tv, v))

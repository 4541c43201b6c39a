// A borrowed callable that receives runs of pixels (y, x0, x1), x1 exclusive. It lets the
// raster searches (flood fill, polygon scan) report what they cover and leave the painting
// to their caller.
#pragma once
#include <type_traits>
#include <utility>

class SpanSink {
public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, SpanSink>)
        SpanSink(F&& f)   // NOLINT: implicit on purpose, so a lambda can be passed directly
        : obj_(const_cast<void*>(static_cast<const void*>(&f))),
          call_([](void* o, int y, int x0, int x1) {
              (*static_cast<std::remove_reference_t<F>*>(o))(y, x0, x1);
          }) {}

    void operator()(int y, int x0, int x1) const { call_(obj_, y, x0, x1); }

private:
    void* obj_;
    void (*call_)(void*, int, int, int);
};

// The wrappers named in flushing_calls.h. Compiled without the renaming
// header: the GL names here are the emulation's own.
#include "web/flushing_calls.h"

#include "web/batching.h"

extern "C" {

#define WEB_DEFINE_FLUSHING(ret, name, params, args, target)                                       \
    ret webFlushing_##name params {                                                                \
        webBatchFlush();                                                                           \
        return target args;                                                                        \
    }
WEB_FLUSHING_CALLS(WEB_DEFINE_FLUSHING)
#undef WEB_DEFINE_FLUSHING

} // extern "C"

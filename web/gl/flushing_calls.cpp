// The wrappers named in flushing_calls.h. Compiled without the desktop
// sources' renaming header: the GL names here are WebGL's, or the layer's
// fixed-function GL's where WebGL has none (fixed_function_names.h).
#include "web/gl/flushing_calls.h"

#include "web/gl/batching.h"
#include "web/gl/fixed_function_names.h"

extern "C" {

#define WEB_DEFINE_FLUSHING(ret, name, params, args, target)                                       \
    ret webFlushing_##name params {                                                                \
        webBatchFlush();                                                                           \
        return target args;                                                                        \
    }
WEB_FLUSHING_CALLS(WEB_DEFINE_FLUSHING)
#undef WEB_DEFINE_FLUSHING

} // extern "C"

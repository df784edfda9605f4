/*
 * Derives each switch from the pipeline value and writes it both on and off; only the scissor test
 * is left as found, for Overlay.
 */
#include "platform/desktop/Pipeline.h"

#include "platform/desktop/Gl.h"

namespace platform::desktop {

void applyPipeline(Pipeline pipeline) {
    const bool depthTest = pipeline == Pipeline::Shadow || pipeline == Pipeline::Opaque ||
                           pipeline == Pipeline::Transparent || pipeline == Pipeline::Sky;
    const bool depthWrite = pipeline == Pipeline::Shadow || pipeline == Pipeline::Opaque;
    const bool blend = pipeline == Pipeline::Transparent || pipeline == Pipeline::Overlay;
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    if (blend) {
        glEnable(GL_BLEND);
        // Alpha takes a source factor of one so coverage accumulates: 0.5 over 0.5 gives 0.5 + 0.5
        // * 0.5 = 0.75, not 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    if (pipeline == Pipeline::Shadow || pipeline == Pipeline::Opaque) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    // A mirrored model therefore needs its setMirrored(true) after this call.
    setMirrored(false);
    if (pipeline != Pipeline::Overlay) glDisable(GL_SCISSOR_TEST);
    if (pipeline == Pipeline::Shadow) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes stored depths away from the light, more on steep slopes, to keep lit faces from
        // shadowing themselves.
        glPolygonOffset(1.5f, 2.f);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
}

void setMirrored(bool mirrored) {
    glFrontFace(mirrored ? GL_CCW : GL_CW);
}

} // namespace platform::desktop

// The frame's plan of what later opaque draws cover (cc_draw_occlusion.h):
// made by the director before the scene draws.
#pragma once

namespace scene2d {

class CCNode;
class CCEGLViewProtocol;
class ccFrameOcclusion;

// Plans the frame of `scene` drawn through `view` into `plan` (emptied
// first). Nothing is planned where the frame's pixels cannot be known
// ahead: without GL state shadowing, with a surface transform of the GL
// layer, a view port off whole pixels, a projection other than the
// two-dimensional one (`plain2D` false), or an animated menu item whose
// draw will show or hide its images. Nodes under a depth, a moved
// camera or a grid, and nodes of kinds other than sprites, sprite batches
// and colour layers, are drawn as they are and hide nothing. A draw in the
// tree of a node that clips it (CCNode::treeScissor) reaches, and covers,
// only the inside of the node's box.
void ccPlanOcclusion(CCNode* scene, const CCEGLViewProtocol& view, bool plain2D, ccFrameOcclusion* plan);

}  // namespace scene2d

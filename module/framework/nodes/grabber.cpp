/*
 * Wraps one framebuffer object, made on first use, for drawing into a texture. grab attaches a
 * texture and leaves the caller's framebuffer binding as it was. beforeDraw and afterDraw bracket
 * a drawing, keeping the binding and clear colour in members meanwhile.
 */
#include "module/framework/nodes/grabber.h"

#include "module/engine/gl/gl_forwarders.h"

namespace scene2d {

using namespace qkgl;

Grabber::~Grabber() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
}

bool Grabber::grab(GLuint texture) {
  GLint old = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
  // Made on the first grab only; later grabs reuse it and only attach the new texture.
  if (!framebuffer_) glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // The earlier binding comes back whether or not the attachment is complete.
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(old));
  return complete;
}

void Grabber::beforeDraw() {
  // A single saved slot: a second beforeDraw before afterDraw overwrites what the first kept.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFramebuffer_);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, oldClearColor_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Grabber::afterDraw() {
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFramebuffer_));
  glClearColor(oldClearColor_[0], oldClearColor_[1], oldClearColor_[2], oldClearColor_[3]);
}

}  // namespace scene2d

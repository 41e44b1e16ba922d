/*
 * Holds one global pointer without owning it; the getter returns null until one is set.
 */
#include "engine/document_images.h"

namespace {

IDocumentImages* g_documentImages = nullptr;

}  // namespace

void SetDocumentImages(IDocumentImages* images) { g_documentImages = images; }

IDocumentImages* GetDocumentImages() { return g_documentImages; }

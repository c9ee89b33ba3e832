// Finding the inks that drawn content prints on.
#pragma once

#include "host/api/inventory_views.h"
#include "host/drawing/graphics_engine.h"

namespace host {

class Document;

// A port that paints nothing and adds to the ink set the inks of every mark drawn into it.
class InkPort final : public engine::GraphixPort {
 public:
  InkPort(const Document& document, IInkResourceData& inks);

  void BeginGroup(const VXMatrix& matrix, EngineRef<engine::Leaf> clip, EngineRef<engine::ColorSpace> space) override;
  void EndGroup() override;
  void Draw(EngineRef<engine::Graphic> graphic) override;
  bool WantsShapes() const override { return false; }

 private:
  void AddInksOf(const engine::Paint& paint);
  // `amounts` holds one value per component, or is empty when every component may print.
  void AddInksOf(const engine::ColorSpace& space, const std::vector<float>& amounts);
  void AddNamed(const std::string& name);
  void AddProcessInks();

  const Document& document_;
  IInkResourceData& inks_;
};

}  // namespace host

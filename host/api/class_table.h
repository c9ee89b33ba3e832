// How implementations are registered and composed into component objects. Factories and tables are static objects;
// the host walks them once it has loaded the library.
#pragma once

#include <initializer_list>
#include <new>

#include "host/api/unknown.h"

class IVXStream;

// All that the host knows of an implementation class. The class may have:
//   void ReadWrite(IVXStream&)              it is persistent: saved, loaded, and snapshotted for undo
//   void ReadWriteDocumentSettings(IVXStream&)  the document settings that it keeps: saved and loaded with the
//                                           document's settings, apart from its state and untouched by undo
//   static constexpr bool kSnapshotted      false: saved and loaded, but undo leaves it alone
//   static bool IsPresentOn(IBossIdentity&) asked at every query, where only some objects of a class answer
struct ImplementationFactory {
  template <class T>
  static constexpr ImplementationFactory Of(ImplementationID id) {
    ImplementationFactory factory;
    factory.id = id;
    factory.iid = T::Interface::kIID;
    factory.size = sizeof(T);
    factory.create = [](void* memory, IBossIdentity* boss) -> IVXUnknown* {
      return memory ? new (memory) T(boss) : nullptr;
    };
    factory.destroy = [](IVXUnknown* object) -> void* {
      T* implementation = static_cast<T*>(object);
      implementation->~T();
      return implementation;
    };
    if constexpr (requires(T & object, IVXStream & stream) { object.ReadWrite(stream); }) {
      factory.read_write = [](IVXUnknown* object, IVXStream& stream) { static_cast<T*>(object)->ReadWrite(stream); };
    }
    if constexpr (requires(T & object, IVXStream & stream) { object.ReadWriteDocumentSettings(stream); }) {
      factory.document_settings = [](IVXUnknown* object, IVXStream& stream) {
        static_cast<T*>(object)->ReadWriteDocumentSettings(stream);
      };
    }
    if constexpr (requires { T::kSnapshotted; }) factory.snapshotted = T::kSnapshotted;
    if constexpr (requires { &T::IsPresentOn; }) factory.is_present_on = &T::IsPresentOn;
    return factory;
  }

  ImplementationID id;
  VXIID iid;
  size_t size = 0;
  IVXUnknown* (*create)(void* memory, IBossIdentity* boss) = nullptr;
  void* (*destroy)(IVXUnknown* object) = nullptr;  // Gives the memory back.
  void (*read_write)(IVXUnknown* object, IVXStream& stream) = nullptr;
  void (*document_settings)(IVXUnknown* object, IVXStream& stream) = nullptr;
  bool snapshotted = true;
  bool (*is_present_on)(IBossIdentity& boss) = nullptr;
};

// Keeps a factory in the host's list for as long as its library is loaded.
class FactoryRegistration {
 public:
  explicit FactoryRegistration(const ImplementationFactory& factory);
  FactoryRegistration(const FactoryRegistration&) = delete;
  FactoryRegistration& operator=(const FactoryRegistration&) = delete;
  ~FactoryRegistration();

 private:
  ImplementationFactory factory_;
};

// Stands below each implementation class, in its source file:
//   const Implementation<PreflightProcess> kProcessFactory{kPreflightProcessImpl};
template <class T>
class Implementation : FactoryRegistration {
 public:
  explicit Implementation(ImplementationID id) : FactoryRegistration(ImplementationFactory::Of<T>(id)) {}
};

// One interface of a class, and what answers it.
struct Binding {
  Binding() = default;
  // The implementation under the number of its own interface.
  Binding(ImplementationID id) : implementation(id) {}
  // The implementation under another number.
  Binding(VXIID as, ImplementationID id) : iid(as), implementation(id) {}

  VXIID iid;
  ImplementationID implementation;

  // The host's own ways to fill a row.
  const ImplementationFactory* factory = nullptr;
  InterfacePtr<IVXUnknown> (*forward)(IBossIdentity& boss, VXIID iid) = nullptr;
};

// Composes classes. Rows for one class add up, within a table and across tables: that is how the plug-in adds its
// implementations to the host's session, documents and workspaces.
class ClassTable {
 public:
  struct Row {
    ClassID boss_class;
    std::vector<Binding> bindings;
  };

  ClassTable(std::initializer_list<Row> rows) : ClassTable(std::vector<Row>(rows)) {}
  explicit ClassTable(std::vector<Row> rows);
  ClassTable(const ClassTable&) = delete;
  ClassTable& operator=(const ClassTable&) = delete;
  ~ClassTable();

  const std::vector<Row>& Rows() const { return rows_; }

 private:
  std::vector<Row> rows_;
};

// The numbers of the document observers, the responders and the conversion, beside those of the
// commands in profile_command_ids.h.
#pragma once

#include "host/api/commands.h"

// The observer of a document's working profile, on the document; it attaches under its own number.
inline constexpr ImplementationID kPreflightDocObserverImpl{80581};
inline constexpr VXIID kPreflightDocObserverIID{80466};

// Options announce their changes with this protocol on the database's global preflight subject.
inline constexpr VXIID kPreflightOptionsProtocol{80407};

// Changes that the profile commands announce from Execute, before they change the list.
inline constexpr ClassID kProfileAddingChange{80463};
inline constexpr ClassID kProfileDuplicatingChange{80461};
inline constexpr ClassID kProfilesDeletedChange{80462};
inline constexpr ClassID kEmbeddedProfileChangingChange{80554};

// The settings collectors' undo records.
inline constexpr InvalHandlerID kPreflightSettingsInvalHandlerID{80386};

// Responders.
inline constexpr ImplementationID kPreflightNewWSResponderImpl{80564};
inline constexpr ImplementationID kPreflightPhase2ConversionImpl{80610};
// The offers of the signals that they answer.
inline constexpr auto kNewDocumentResponderServiceImpl = ImplementationID::Named("preflight new document service");
inline constexpr auto kNewDocumentPagesResponderServiceImpl =
    ImplementationID::Named("preflight new document pages service");
inline constexpr auto kOpenDocumentResponderServiceImpl = ImplementationID::Named("preflight open document service");
inline constexpr auto kSaveAsDocumentResponderServiceImpl = ImplementationID::Named("preflight save as service");
inline constexpr auto kSaveDocumentResponderServiceImpl = ImplementationID::Named("preflight save service");
inline constexpr auto kCloseDocumentResponderServiceImpl = ImplementationID::Named("preflight close service");
inline constexpr auto kNewWorkspaceResponderServiceImpl = ImplementationID::Named("preflight new workspace service");
inline constexpr auto kConversionResponderServiceImpl = ImplementationID::Named("preflight conversion service");

// A profile outside any database, with its rules: the scratch copies that the profile commands work on.
inline constexpr ClassID kInMemoryProfileClass{80460};

// The export and import policies of profile snippets, and the validation of what is imported.
inline constexpr ImplementationID kExportPolicyImpl{80572};
inline constexpr ImplementationID kImportPolicyImpl{80573};
inline constexpr ImplementationID kImportValidationImpl{80574};

// The classes of the options, the preflight commands, the settings observers, the responders and the facade, and what
// they add to the host's workspaces, documents and books.
#include "api/engine_ids.h"
#include "api/profile_command_ids.h"
#include "api/profiles_ids.h"
#include "host/api/class_table.h"
#include "host/api/host_ids.h"

namespace {

// Ties each class to the implementations that make up its objects, so that a query on an object
// can find them. A command's arguments sit beside the command here: the profile commands query
// their data from themselves, and the options commands carry the new values in an options set of
// their own. The two options commands list the same implementations and differ only in class.
// Documents get their own options implementation, while the application workspace, the processes
// and the commands share the other. The six document responders share one implementation and
// differ in the service beside it. The observers are entered under explicit interface IDs, which
// lets a document hold two.
const ClassTable kProfileClasses{
    {kAppWorkspaceClass, {kPreflightOptionsImpl}},
    {kDocWorkspaceClass, {kDocPreflightOptionsImpl}},
    {kPreflightOptionsClass, {kPreflightOptionsImpl}},
    {kPreflightProcessClass, {kPreflightOptionsImpl}},

    {kSetPreflightOptionsCmdClass, {kSetPreflightOptionsCmdImpl, kPreflightOptionsImpl, kStoredRefImpl}},
    {kSetDocumentPreflightOptionsCmdClass, {kSetPreflightOptionsCmdImpl, kPreflightOptionsImpl, kStoredRefImpl}},

    {kAddProfileRuleCmdClass, {kAddProfileRuleCmdImpl, kStoredRefImpl, kStoredWideStringImpl}},
    {kRemoveProfileRuleCmdClass, {kRemoveProfileRuleCmdImpl, kStoredRefImpl, kStoredWideStringImpl, kStoredFlagImpl}},
    {kChangeProfileRuleDataCmdClass,
     {kChangeProfileRuleDataCmdImpl, kStoredRefImpl, kStoredWideStringImpl, kPreflightRuleDataImpl}},
    {kChangeProfileRuleInfoCmdClass,
     {kChangeProfileRuleInfoCmdImpl, kStoredRefImpl, kStoredWideStringImpl, kPreflightRuleInfoImpl}},

    {kNewPreflightProfileCmdClass, {kNewPreflightProfileCmdImpl, kNewPreflightProfileCmdDataImpl}},
    {kDeletePreflightProfileCmdClass, {kDeletePreflightProfileCmdImpl, kDeletePreflightProfileCmdDataImpl}},
    {kDuplicatePreflightProfileCmdClass, {kDuplicatePreflightProfileCmdImpl, kDuplicatePreflightProfileCmdDataImpl}},
    {kUpdatePreflightProfileCmdClass, {kUpdatePreflightProfileCmdImpl, kUpdatePreflightProfileCmdDataImpl}},
    {kUpdatePreflightProfileAllRulesDataCmdClass, {kUpdatePreflightProfileAllRulesDataCmdImpl, kStoredRefImpl}},
    {kEmbedPreflightProfileCmdClass, {kEmbedPreflightProfileCmdImpl, kEmbedPreflightProfileCmdDataImpl}},

    {kUtilsClass, {kPreflightFacadeImpl}},

    {ClassID::Named("preflight new document responder"),
     {kNewDocumentResponderServiceImpl, kPreflightDocResponderImpl}},
    {ClassID::Named("preflight new document pages responder"),
     {kNewDocumentPagesResponderServiceImpl, kPreflightDocResponderImpl}},
    {ClassID::Named("preflight open document responder"),
     {kOpenDocumentResponderServiceImpl, kPreflightDocResponderImpl}},
    {ClassID::Named("preflight save as responder"), {kSaveAsDocumentResponderServiceImpl, kPreflightDocResponderImpl}},
    {ClassID::Named("preflight save responder"), {kSaveDocumentResponderServiceImpl, kPreflightDocResponderImpl}},
    {ClassID::Named("preflight close responder"), {kCloseDocumentResponderServiceImpl, kPreflightDocResponderImpl}},
    {ClassID::Named("preflight new workspace responder"),
     {kNewWorkspaceResponderServiceImpl, kPreflightNewWSResponderImpl}},
    {ClassID::Named("preflight conversion responder"),
     {kConversionResponderServiceImpl, kPreflightPhase2ConversionImpl}},
    {kSessionClass, {{kPreflightAppSettingsObserverIID, kPreflightAppSettingsObserverImpl}}},
    {kDocumentClass,
     {{kPreflightDocSettingsObserverIID, kPreflightDocSettingsObserverImpl},
      {kPreflightDocObserverIID, kPreflightDocObserverImpl}}},
};

}  // namespace

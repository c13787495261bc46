// Internal calls of VireoEngine.SocialPlatforms.GameCenter.GameCenterPlatform and GcLeaderboard,
// in the order the managed classes declare them, and the target through which the game
// service's results reach those classes.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Mono/MainThreadReleases.h"

#include <string>
#include <vector>
#include "PlatformDependent/iOSPlayer/GameCenterEntryPoints.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptHandles.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/ScriptingThreads.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    // Carries requests from the managed game service classes down to the GameCenter entry points,
    // and brings the results back up. On the way down, strings and arrays are converted and passed
    // on. On the way back, gMonoTarget turns native results into managed records and invokes
    // static methods of GameCenterPlatform or instance methods of one leaderboard. A
    // ScriptLeaderboardRequest ties a leaderboard object to its native request: the object stores
    // its pointer, and the service gets the same pointer as owner. It is created by a load and
    // released by Dispose or by the next load.
    const char kGameCenterNamespace[] = "VireoEngine.SocialPlatforms.GameCenter";

    // The native record behind a GcLeaderboard: the wrappers' request and a handle that keeps
    // the managed object where the answer can find it (the collector moves objects).
    struct ScriptLeaderboardRequest
    {
        GameCenterLeaderboardHandle request;
        // Zero means that no handle is held; CallBoard then makes no call and ReleaseRequest frees
        // nothing.
        uint32_t objectHandle = 0;
    };

    // Looks the class up by name in the engine image. The result is null while the manager or that
    // image is missing, so callers that go on to create objects test it first.
    MonoClass* GameCenterClass(const char* name)
    {
        MonoManager* manager = GetMonoManagerPtr();
        if (manager == nullptr || manager->GetEngineImage() == nullptr)
            return nullptr;
        return mono_class_from_name(ToMono(manager->GetEngineImage()), kGameCenterNamespace, name);
    }

    // Follows the convention of mono_field_set_value: for a value type field, value is the address
    // of the data, while for a reference field it is the object pointer itself. A name the class
    // does not have is skipped silently, so a field renamed on the managed side would keep its
    // default value.
    void SetField(MonoObject* object, const char* name, void* value)
    {
        if (MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name))
            mono_field_set_value(object, field, value);
    }

    void SetString(MonoObject* object, const char* name, const std::string& text)
    {
        SetField(object, name, ToMono(CreateScriptingString(text)));
    }

    void SetTexture(MonoObject* object, const char* name, Texture2D* texture)
    {
        // A missing texture stores a null reference in the field.
        SetField(object, name, texture != nullptr ? ToMono(ObjectToScriptingObject(texture)) : nullptr);
    }

    // The records are boxed and filled field by field by name, so the managed layout (which
    // differs from the 32-bit one) is the runtime's business.
    MonoObject* NewRecord(const char* className)
    {
        // Yields null when the class cannot be found. The record builders pass that null on, and
        // their callers then drop the result instead of calling into script with half of the data.
        MonoClass* klass = GameCenterClass(className);
        return klass != nullptr ? mono_object_new(mono_domain_get(), klass) : nullptr;
    }

    MonoObject* ProfileRecord(const GcUserProfileData& data)
    {
        MonoObject* record = NewRecord("GcUserProfileData");
        if (record == nullptr)
            return nullptr;
        SetString(record, "m_UserName", data.userName);
        SetString(record, "m_UserID", data.userID);
        // Mono copies as many bytes as the field is wide from the given address, so the flag is
        // first widened to a full 32-bit local instead of passing the address of the native
        // member.
        int32_t isFriend = data.isFriend;
        SetField(record, "m_IsFriend", &isFriend);
        SetTexture(record, "m_Image", data.image);
        return record;
    }

    MonoObject* DescriptionRecord(const GcAchievementDescriptionData& data)
    {
        MonoObject* record = NewRecord("GcAchievementDescriptionData");
        if (record == nullptr)
            return nullptr;
        SetString(record, "m_Identifier", data.identifier);
        SetString(record, "m_Title", data.title);
        SetTexture(record, "m_Image", data.image);
        SetString(record, "m_AchievedDescription", data.achievedDescription);
        SetString(record, "m_UnachievedDescription", data.unachievedDescription);
        // These locals give the runtime 32-bit values to copy from, whatever types the native
        // members have. They need to live only until SetField returns, because the value is copied
        // into the record.
        int32_t hidden = data.hidden;
        int32_t points = data.points;
        SetField(record, "m_Hidden", &hidden);
        SetField(record, "m_Points", &points);
        return record;
    }

    MonoObject* AchievementRecord(const GcAchievementData& data)
    {
        MonoObject* record = NewRecord("GcAchievementData");
        if (record == nullptr)
            return nullptr;
        SetString(record, "m_Identifier", data.identifier);
        // The percentage is the one field here passed as a double; the flags and the date go
        // through 32-bit integers. Each local's width has to match its managed field, since
        // SetField does no conversion.
        double percent = data.percentCompleted;
        int32_t completed = data.completed;
        int32_t hidden = data.hidden;
        int32_t date = data.lastReportedDate;
        SetField(record, "m_PercentCompleted", &percent);
        SetField(record, "m_Completed", &completed);
        SetField(record, "m_Hidden", &hidden);
        SetField(record, "m_LastReportedDate", &date);
        return record;
    }

    MonoObject* ScoreRecord(const GcScoreData& data)
    {
        MonoObject* record = NewRecord("GcScoreData");
        if (record == nullptr)
            return nullptr;
        SetString(record, "m_Category", data.category);
        // The 64-bit score is split into two 32-bit halves for the record. A score of 5000000000
        // gives high 1 and low 705032704, as 4294967296 + 705032704 is the full value. Going
        // through uint64_t keeps the shift free of sign extension, and a score of -1 gives -1 in
        // both halves.
        int32_t low = int32_t(uint32_t(uint64_t(data.value)));
        int32_t high = int32_t(uint32_t(uint64_t(data.value) >> 32));
        int32_t date = data.date;
        int32_t rank = data.rank;
        SetField(record, "m_ValueLow", &low);
        SetField(record, "m_ValueHigh", &high);
        SetField(record, "m_Date", &date);
        SetString(record, "m_FormattedValue", data.formattedValue);
        SetString(record, "m_PlayerID", data.playerID);
        SetField(record, "m_Rank", &rank);
        return record;
    }

    // An array of the value type, each element copied in through the barriered copy.
    template <class T>
    MonoArray* RecordArray(const char* className, const std::vector<T>& items, MonoObject* (*make)(const T&))
    {
        // The class serves as the element type of the array and must be the one that make boxes,
        // because the copy below treats both as having the same layout.
        MonoClass* klass = GameCenterClass(className);
        if (klass == nullptr)
            return nullptr;
        MonoArray* array = mono_array_new(mono_domain_get(), klass, uintptr_t(items.size()));
        // This is the unboxed size of one element and so the stride of the array. With a size of
        // 40, element 3 would start 120 bytes into the array data.
        const int size = mono_class_value_size(klass, nullptr);
        for (size_t i = 0; i < items.size(); ++i)
        {
            MonoObject* record = make(items[i]);
            // One record that cannot be made gives up the whole array, so script never receives a
            // list with blank entries in it.
            if (record == nullptr)
                return nullptr;
            // Unboxing gives the address of the data behind the object header, which is what an
            // array of values stores. The records contain references to strings, so a plain memory
            // copy would hide those references from the collector; this call copies one element
            // and reports them.
            mono_gc_wbarrier_value_copy(mono_array_addr_with_size(array, size, uintptr_t(i)), mono_object_unbox(record), 1, klass);
        }
        return array;
    }

    // Managed objects may be created and methods invoked only with the engine image loaded and the
    // current thread attached to the scripting runtime. The result methods below test this before
    // building arguments, and a result that arrives at any other time is dropped without an error.
    bool RuntimeReady()
    {
        return GetMonoManagerPtr() != nullptr && GetMonoManagerPtr()->GetEngineImage() != nullptr &&
               IsCurrentThreadAttachedToScripting();
    }

    // Arguments follow the invoke convention of Mono: the address of the data for a value type,
    // the object pointer for a reference type. The readiness test is repeated here, so a caller
    // with nothing to build could rely on it alone.
    void CallPlatform(const char* method, void** arguments)
    {
        if (RuntimeReady())
            CallStaticMethodInClass(ToScripting(GameCenterClass("GameCenterPlatform")), method, arguments);
    }

    // The owner is the record that NewRequest created and the load functions passed to the
    // service. Its handle leads back to the managed leaderboard, on which the named method is
    // invoked with a single argument.
    void CallBoard(void* owner, const char* method, void** arguments)
    {
        const ScriptLeaderboardRequest* record = static_cast<const ScriptLeaderboardRequest*>(owner);
        if (record == nullptr || record->objectHandle == 0 || !RuntimeReady())
            return;
        MonoObject* board = ToMono(ScriptingGCHandleGetTarget(record->objectHandle));
        // The lookup goes by name and parameter count, so the managed method must take exactly one
        // parameter. A null board takes the same path as a missing method and ends in the error
        // message below.
        MonoMethod* found = board != nullptr ? mono_class_get_method_from_name(mono_object_get_class(board), method, 1) : nullptr;
        if (found == nullptr)
        {
            ErrorString(std::string("Couldn't call method ") + method + " of the leaderboard because it wasn't found.");
            return;
        }
        // With a place to put it, an exception thrown by the script method is returned here and
        // logged, and does not spread into the native code that delivered the result.
        MonoObject* thrown = nullptr;
        mono_runtime_invoke(found, board, arguments, &thrown);
        if (thrown != nullptr)
            LogManagedException(reinterpret_cast<ScriptingException*>(thrown), 0, "");
    }

    // Receives the service's results and forwards them to script. The methods that build managed
    // arguments check RuntimeReady first, since allocating strings, records or arrays already
    // needs the runtime; those that fail to build their argument make no call.
    class MonoGameCenterTarget : public GameCenterScriptTarget
    {
    public:
        void CallWithProfile(const char* method, const GcUserProfileData& data, int32_t index) override
        {
            if (!RuntimeReady())
                return;
            MonoObject* record = ProfileRecord(data);
            if (record == nullptr)
                return;
            // The managed method takes the record by value, so it gets the address of the unboxed
            // data. The index is passed as the address of the parameter, which stays valid for the
            // length of the call.
            void* arguments[2] = {mono_object_unbox(record), &index};
            CallPlatform(method, arguments);
        }

        void CallWithImage(const char* method, Texture2D* texture, int32_t index) override
        {
            if (!RuntimeReady())
                return;
            // The texture is a reference type and is passed as the object itself, not by address.
            // Null is a valid argument here, so script is still told about an index that has no
            // image.
            void* arguments[2] = {texture != nullptr ? ToMono(ObjectToScriptingObject(texture)) : nullptr, &index};
            CallPlatform(method, arguments);
        }

        void CallWithDescription(const char* method, const GcAchievementDescriptionData& data, int32_t index) override
        {
            if (!RuntimeReady())
                return;
            MonoObject* record = DescriptionRecord(data);
            if (record == nullptr)
                return;
            void* arguments[2] = {mono_object_unbox(record), &index};
            CallPlatform(method, arguments);
        }

        void CallWithAchievements(const char* method, const std::vector<GcAchievementData>& data) override
        {
            if (!RuntimeReady())
                return;
            void* arguments[1] = {RecordArray("GcAchievementData", data, &AchievementRecord)};
            // An empty list still produces an array of length 0 and the call goes ahead, so script
            // learns that the load finished with nothing. Only a null array, from a missing class
            // or a failed record, suppresses the call.
            if (arguments[0] != nullptr)
                CallPlatform(method, arguments);
        }

        void CallWithScores(const char* method, const std::vector<GcScoreData>& data) override
        {
            if (!RuntimeReady())
                return;
            void* arguments[1] = {RecordArray("GcScoreData", data, &ScoreRecord)};
            if (arguments[0] != nullptr)
                CallPlatform(method, arguments);
        }

        void CallLeaderboardScores(void* owner, const std::vector<GcScoreData>& data) override
        {
            if (!RuntimeReady())
                return;
            void* arguments[1] = {RecordArray("GcScoreData", data, &ScoreRecord)};
            // As with the platform calls, an empty score list is delivered to the leaderboard and
            // only a failed conversion is not.
            if (arguments[0] != nullptr)
                CallBoard(owner, "SetScores", arguments);
        }

        void CallLeaderboardLocalScore(void* owner, const GcScoreData& data) override
        {
            if (!RuntimeReady())
                return;
            MonoObject* record = ScoreRecord(data);
            if (record == nullptr)
                return;
            void* arguments[1] = {mono_object_unbox(record)};
            CallBoard(owner, "SetLocalScore", arguments);
        }

        void CallLeaderboardMaxRange(void* owner, uint32_t maxRange) override
        {
            // No managed object is created for this argument, so the readiness check inside
            // CallBoard is enough.
            void* arguments[1] = {&maxRange};
            CallBoard(owner, "SetMaxRange", arguments);
        }

        void CallLeaderboardTitle(void* owner, const std::string& title) override
        {
            if (!RuntimeReady())
                return;
            // A string is a reference type, so the managed string itself is the argument and needs
            // no unboxing.
            void* arguments[1] = {ToMono(CreateScriptingString(title))};
            CallBoard(owner, "SetTitle", arguments);
        }
    };

    // The bridge holds a plain pointer to this object, which therefore has static lifetime. It has
    // no members, and what it needs for a call comes from the arguments and the owner record.
    MonoGameCenterTarget gMonoTarget;

    void InstallGameCenterBridge() { SetGameCenterBridgeTarget(&gMonoTarget); }
    void RemoveGameCenterBridge() { SetGameCenterBridgeTarget(nullptr); }
    // The initialiser is there for its side effect: it registers the two functions above while
    // static objects are set up, so that the target is in place only between runtime
    // initialisation and cleanup.
    int gBridgeRegistered = RegisterRuntimeInitializeAndCleanup(0, &InstallGameCenterBridge, &RemoveGameCenterBridge);

    // Copies the managed strings into native ones in the same order, so the result no longer
    // depends on the managed array. A null array gives an empty list.
    std::vector<std::string> StringArray(ScriptingArray* array)
    {
        std::vector<std::string> out;
        MonoArray* items = ToMono(array);
        const uintptr_t count = items != nullptr ? mono_array_length(items) : 0;
        for (uintptr_t i = 0; i < count; ++i)
            out.push_back(ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(mono_array_get(items, MonoString*, i))));
        return out;
    }

    // GameCenterPlatform

    void GameCenterPlatform_CUSTOM_Internal_Authenticate() { GameCenterAuthenticate(); }
    ScriptingBool GameCenterPlatform_CUSTOM_Internal_Authenticated() { return GameCenterAuthenticated() ? 1 : 0; }
    ScriptingString* GameCenterPlatform_CUSTOM_Internal_UserName() { return CreateScriptingString(GameCenterUserName()); }
    ScriptingString* GameCenterPlatform_CUSTOM_Internal_UserID() { return CreateScriptingString(GameCenterUserID()); }
    ScriptingBool GameCenterPlatform_CUSTOM_Internal_Underage() { return GameCenterUnderage() ? 1 : 0; }

    ScriptingObject* GameCenterPlatform_CUSTOM_Internal_UserImage()
    {
        Texture2D* image = GameCenterLocalUserImage();
        // Without a picture of the local user, script gets null.
        return image != nullptr ? ObjectToScriptingObject(image) : nullptr;
    }

    void GameCenterPlatform_CUSTOM_Internal_LoadFriends() { GameCenterLoadFriends(); }
    void GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions() { GameCenterLoadAchievementDescriptions(); }
    void GameCenterPlatform_CUSTOM_Internal_LoadAchievements() { GameCenterLoadAchievements(); }

    void GameCenterPlatform_CUSTOM_Internal_ReportProgress(ScriptingString* id, double progress)
    {
        GameCenterReportProgress(ScriptingStringToStdString(id), progress);
    }

    void GameCenterPlatform_CUSTOM_Internal_ReportScore(int64_t score, ScriptingString* category)
    {
        GameCenterReportScore(score, ScriptingStringToStdString(category));
    }

    void GameCenterPlatform_CUSTOM_Internal_LoadScores(ScriptingString* category)
    {
        GameCenterLoadScores(ScriptingStringToStdString(category));
    }

    void GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI() { GameCenterShowAchievementsUI(); }
    void GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI() { GameCenterShowLeaderboardUI(); }
    void GameCenterPlatform_CUSTOM_Internal_LoadUsers(ScriptingArray* userIDs) { GameCenterLoadUsers(StringArray(userIDs)); }
    void GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements() { GameCenterResetAllAchievements(); }

    void GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner(ScriptingBool value)
    {
        // Only the low 16 bits decide: 0x0001 and 0x0100 both count as true, and anything above
        // those bits is ignored.
        GameCenterShowDefaultAchievementBanner((value & 0xffff) != 0);
    }

    void GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI(ScriptingString* leaderboardID, int timeScope)
    {
        GameCenterShowSpecificLeaderboardUI(ScriptingStringToStdString(leaderboardID), timeScope);
    }

    // GcLeaderboard

    void ReleaseRequest(void* request)
    {
        ScriptLeaderboardRequest* record = static_cast<ScriptLeaderboardRequest*>(request);
        // The native request has to go first: its handle is read from the record, and the service
        // was given the record as owner. Freeing the handle and deleting the record come after
        // that, once the request has been disposed of.
        GameCenterLeaderboardDispose(record->request);
        if (record->objectHandle != 0)
            ScriptingGCHandleFree(record->objectHandle);
        delete record;
    }

    // The finaliser's Dispose runs on the collector's thread: the request goes on the main
    // thread (at once when called there).
    void DisposeRequest(ScriptingObject* self)
    {
        ScriptLeaderboardRequest* record = static_cast<ScriptLeaderboardRequest*>(GetScriptHandlePointer(self));
        if (record == nullptr)
            return;
        // The pointer is cleared before the release is handed over, so a second Dispose finds null
        // and returns, and the record is released once. From here on Loading answers false, even
        // if the release itself still waits for the main thread.
        SetScriptHandlePointer(self, nullptr);
        ReleaseOnMainThread(&ReleaseRequest, record);
    }

    // A second load on the same object replaces the first request.
    ScriptLeaderboardRequest* NewRequest(ScriptingObject* self)
    {
        // For an object without a request this does nothing. Otherwise the old record is detached
        // first, as storing the new pointer over it would lose the only way for Dispose to reach
        // it.
        DisposeRequest(self);
        ScriptLeaderboardRequest* record = new ScriptLeaderboardRequest();
        // Each record has a handle of its own, so releasing an earlier record later on does not
        // affect the one made here.
        record->objectHandle = ScriptingGCHandleNewPinned(self);
        SetScriptHandlePointer(self, record);
        return record;
    }

    void GcLeaderboard_CUSTOM_Internal_LoadScores(ScriptingObject* self, ScriptingString* category, int from, int count,
                                                  int playerScope, int timeScope)
    {
        // The record, with its object handle already set, exists before the load starts, because
        // it is passed along as the owner. An answer that came during the call itself would still
        // find its leaderboard.
        ScriptLeaderboardRequest* record = NewRequest(self);
        // The returned handle is kept for Loading and for ReleaseRequest, which pass it back to
        // the service.
        record->request = GameCenterLeaderboardLoadScores(record, ScriptingStringToStdString(category), from, count,
                                                          playerScope, timeScope);
    }

    void GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers(ScriptingObject* self, ScriptingString* category, int timeScope,
                                                           ScriptingArray* userIDs)
    {
        // Works like the load above, but for a given list of users: the range and player scope are
        // replaced by the identifiers, which are copied into native strings before the call.
        ScriptLeaderboardRequest* record = NewRequest(self);
        record->request = GameCenterLeaderboardLoadScoresWithUsers(record, ScriptingStringToStdString(category), timeScope,
                                                                   StringArray(userIDs));
    }

    ScriptingBool GcLeaderboard_CUSTOM_Loading(ScriptingObject* self)
    {
        const ScriptLeaderboardRequest* record = static_cast<const ScriptLeaderboardRequest*>(GetScriptHandlePointer(self));
        // The && binds before the ?:, so the result is 0 both without a record and with a request
        // that is no longer loading. That covers an object that has never started a load and one
        // that was disposed of.
        return record != nullptr && GameCenterLeaderboardLoading(record->request) ? 1 : 0;
    }

    void GcLeaderboard_CUSTOM_Dispose(ScriptingObject* self) { DisposeRequest(self); }
}

// In these names single underscores stand for the dots of the namespace and a double one precedes
// the method. Each entry must name a function whose parameters match the managed declaration;
// instance methods, like those of GcLeaderboard, receive the object first.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GameCenterPlatform__Internal_Authenticate, GameCenterPlatform_CUSTOM_Internal_Authenticate)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GameCenterPlatform__Internal_Authenticated, GameCenterPlatform_CUSTOM_Internal_Authenticated)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GameCenterPlatform__Internal_UserName, GameCenterPlatform_CUSTOM_Internal_UserName)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GameCenterPlatform__Internal_UserID, GameCenterPlatform_CUSTOM_Internal_UserID)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GameCenterPlatform__Internal_Underage, GameCenterPlatform_CUSTOM_Internal_Underage)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GameCenterPlatform__Internal_UserImage, GameCenterPlatform_CUSTOM_Internal_UserImage)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GameCenterPlatform__Internal_LoadFriends, GameCenterPlatform_CUSTOM_Internal_LoadFriends)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GameCenterPlatform__Internal_LoadAchievementDescriptions, GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GameCenterPlatform__Internal_LoadAchievements, GameCenterPlatform_CUSTOM_Internal_LoadAchievements)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GameCenterPlatform__Internal_ReportProgress, GameCenterPlatform_CUSTOM_Internal_ReportProgress)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GameCenterPlatform__Internal_ReportScore, GameCenterPlatform_CUSTOM_Internal_ReportScore)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GameCenterPlatform__Internal_LoadScores, GameCenterPlatform_CUSTOM_Internal_LoadScores)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GameCenterPlatform__Internal_ShowAchievementsUI, GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GameCenterPlatform__Internal_ShowLeaderboardUI, GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GameCenterPlatform__Internal_LoadUsers, GameCenterPlatform_CUSTOM_Internal_LoadUsers)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GameCenterPlatform__Internal_ResetAllAchievements, GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GameCenterPlatform__Internal_ShowDefaultAchievementBanner, GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GameCenterPlatform__Internal_ShowSpecificLeaderboardUI, GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GcLeaderboard__Internal_LoadScores, GcLeaderboard_CUSTOM_Internal_LoadScores)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GcLeaderboard__Internal_LoadScoresWithUsers, GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GcLeaderboard__Loading, GcLeaderboard_CUSTOM_Loading)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SocialPlatforms_GameCenter_GcLeaderboard__Dispose, GcLeaderboard_CUSTOM_Dispose)

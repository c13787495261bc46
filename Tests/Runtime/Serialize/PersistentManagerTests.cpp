/*
 * Checks the persistent manager against real files on disk, and its Remapper on its own. The
 * manager tests write small files, turn a path and local ID into an instance ID, dereference it
 * and compare the object, the wake log or the captured reports. The fixture gives each of them a
 * new manager, so instance IDs start again at 2 and can be written as literals. The Remapper tests
 * need no files: they build one directly and compare batch calls with literal IDs or with a second
 * Remapper fed one ID at a time.
 */
#include <gtest/gtest.h>
#include <cstdarg>
#include <cstring>
#include <set>
#include <string>
#include <climits>
#include <vector>
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedStateUtility.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/Serialize/PersistentManagerTestSupport.h"

namespace
{
    // Adds shorthands for the step the tests repeat: from a path and local ID to an instance ID,
    // and from there to a loaded object.
    class PersistentManagerTest : public PersistentManagerTestBase
    {
    protected:
        // Not a plain lookup: a pair seen for the first time is given the next ID, so the order of
        // these calls decides the numbers a test sees. The file need not exist.
        int IDOf(const std::string& path, SInt32 localID) { return Manager().GetInstanceIDFromPathAndFileID(path, localID); }
        PersistentTestThing* Thing(const std::string& path, SInt32 localID)
        {
            // Get() loads the object if it is not in memory yet, and yields null when the file or
            // the entry cannot be loaded.
            return PPtr<PersistentTestThing>::FromInstanceID(IDOf(path, localID)).Get();
        }

        // "mainData": 1 refers to 2 (same file) and to local 1 of "sharedassets0.assets".
        void WriteLinkedFiles()
        {
            TestFileWriter main;
            main.AddExternal("sharedassets0.assets");
            // File ID 0 is mainData itself and 1 its first external, so {0, 2} is the neighbour
            // and {1, 1} the object in the shared file.
            main.AddThing(1, 11, LocalIdentifier{0, 2}, LocalIdentifier{1, 1});
            main.AddThing(2, 22);
            // A failed ASSERT leaves this helper but not the calling test, which goes on and fails
            // at its own null check.
            ASSERT_TRUE(main.Write(Path("mainData")));
            TestFileWriter shared;
            shared.AddThing(1, 33);
            ASSERT_TRUE(shared.Write(Path("sharedassets0.assets")));
        }
    };

    TEST_F(PersistentManagerTest, PathsDifferingOnlyInASCIICaseShareOneIndexAndKeepTheFirstSpelling)
    {
        // The second argument says whether an unknown path is added. With false the call is a pure
        // lookup and answers -1 for a path it does not know.
        const int index = Manager().InsertPathNameInternal("Assets/Level.Data", true);
        EXPECT_EQ(index, Manager().InsertPathNameInternal("assets/LEVEL.data", true));
        EXPECT_EQ(index, Manager().InsertPathNameInternal("ASSETS/level.DATA", false));
        EXPECT_EQ("Assets/Level.Data", Manager().PathIndexToPathName(index));
        EXPECT_EQ(-1, Manager().InsertPathNameInternal("other", false));
        // Only A to Z fold: a path differing in another byte is another file.
        EXPECT_NE(index, Manager().InsertPathNameInternal("Assets/Level_Data", true));
    }

    // New pairs take the highest ID plus 2, whatever their file. Raising the base moves the next
    // ID to 10002 but leaves the pairs already made as they are.
    TEST_F(PersistentManagerTest, InstanceIDsArePositiveEvenAndRiseAboveTenThousandAfterTheGlobalManagers)
    {
        EXPECT_EQ(2, IDOf("mainData", 1));
        EXPECT_EQ(4, IDOf("mainData", 2));
        // Another spelling of mainData is the same file, so no new ID is spent and level1 gets 6
        // next.
        EXPECT_EQ(2, IDOf("MAINDATA", 1));
        EXPECT_EQ(6, IDOf("level1", 1));
        Manager().RaiseInstanceIDBase();
        EXPECT_EQ(10002, IDOf("level1", 2));
        EXPECT_EQ(10004, IDOf("level1", 3));
        EXPECT_EQ(4, IDOf("mainData", 2));

        // Run-time objects now count down from below -10000.
        AwakeProbe* probe = AwakeProbe::Create(ClassID_AwakeProbe);
        EXPECT_LT(probe->GetInstanceID(), -10000);
        Object::DestroyObject(probe);

        // A forgotten file's pairs get fresh IDs.
        EXPECT_TRUE(Manager().ForgetInstanceIDsOfPath("level1"));
        // Its old IDs 6, 10002 and 10004 are not used again: the highest stays 10004, so the next
        // is 10006.
        EXPECT_EQ(10006, IDOf("level1", 1));
        EXPECT_FALSE(Manager().ForgetInstanceIDsOfPath("never registered"));
    }

    // Follows one object from file to memory: dereferencing loads it, its references turn into IDs
    // without loading their targets, and each target loads at its own dereference.
    TEST_F(PersistentManagerTest, AGeneratedFileLoadsOnDereferenceAndResolvesReferencesAcrossFiles)
    {
        WriteLinkedFiles();
        const int firstID = IDOf("mainData", 1);
        EXPECT_EQ(2, firstID);
        PersistentTestThing* first = Thing("mainData", 1);
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(11, first->m_Value);
        EXPECT_TRUE(first->IsPersistent());
        EXPECT_EQ(first, Object::FindLoadedObject(firstID));
        // A single record shows that the two referenced objects did not wake along with the first.
        ASSERT_EQ(1u, AwakeLog::Records().size());
        EXPECT_EQ(1, AwakeLog::Records()[0].mode);

        // References become instance IDs when read; the objects load when dereferenced.
        const int secondID = first->m_Strong.GetInstanceID();
        const int sharedID = first->m_Weak.GetInstanceID();
        // Reading already entered both pairs, so IDOf finds the same IDs here and makes no new
        // ones.
        EXPECT_EQ(IDOf("mainData", 2), secondID);
        EXPECT_EQ(IDOf("sharedassets0.assets", 1), sharedID);
        for (int id : {firstID, secondID, sharedID})
        {
            EXPECT_GT(id, 0);
            EXPECT_EQ(0, id % 2);
        }
        // Even the strong reference is left unloaded by the read.
        EXPECT_EQ(nullptr, Object::FindLoadedObject(secondID));
        PersistentTestThing* second = PPtr<PersistentTestThing>::FromInstanceID(first->m_Strong.GetInstanceID()).Get();
        PersistentTestThing* shared = PPtr<PersistentTestThing>::FromInstanceID(first->m_Weak.GetInstanceID()).Get();
        ASSERT_NE(nullptr, second);
        ASSERT_NE(nullptr, shared);
        EXPECT_EQ(22, second->m_Value);
        EXPECT_EQ(33, shared->m_Value);
        // A null reference stays null.
        EXPECT_EQ(0, second->m_Strong.GetInstanceID());

        std::set<int> loaded;
        Manager().GetLoadedInstanceIDsAtPath("mainData", loaded);
        // The third loaded object belongs to the other path and is not listed.
        EXPECT_EQ((std::set<int>{firstID, secondID}), loaded);
    }

    // Repeats the player's order: the manager in mainData loads first, then the base is raised,
    // then the level loads.
    TEST_F(PersistentManagerTest, LevelObjectsLoadedAfterTheGlobalManagersGetIDsFrom10002)
    {
        TestFileWriter main;
        main.AddManager(1);
        ASSERT_TRUE(main.Write(Path("mainData")));
        TestFileWriter level;
        level.AddThing(1, 1, LocalIdentifier{0, 2});
        level.AddThing(2, 2);
        ASSERT_TRUE(level.Write(Path("level1")));

        // Must come before RaiseInstanceIDBase, so the manager object takes ID 2 from the low
        // range.
        ASSERT_NE(nullptr, PPtr<Object>::FromInstanceID(IDOf("mainData", 1)).Get());
        Manager().RaiseInstanceIDBase();
        PersistentTestThing* first = Thing("level1", 1);
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(10002, first->GetInstanceID());
        // The read of the first object entered this pair: local ID 2 was new, so it took 10002 +
        // 2.
        EXPECT_EQ(10004, first->m_Strong.GetInstanceID());
    }

    // Local file IDs have a meaning only relative to one file, the active name space. Both
    // directions are checked against its reference list, which holds two files at first.
    TEST_F(PersistentManagerTest, LocalFileIDsFollowTheFilesReferencesAndNewFilesBecomeNewReferences)
    {
        TestFileWriter file;
        file.AddExternal("first.assets");
        file.AddExternal("second.assets");
        file.AddThing(1, 0);
        ASSERT_TRUE(file.Write(Path("active.assets")));
        // Opens the file, so its list of references is loaded before IDs are resolved through it.
        SerializedFile* active = Manager().GetSerializedFile("active.assets");
        ASSERT_NE(nullptr, active);
        // Passing false is enough, since opening the file has already registered the path.
        const int activeIndex = Manager().InsertPathNameInternal("active.assets", false);

        // The lock is held for as long as the name space is pushed, and both are undone in reverse
        // order at the end.
        Manager().Lock();
        Manager().PushActiveNameSpace(activeIndex);
        // Path ID 0 is the null reference.
        EXPECT_EQ(0, Manager().LocalIdentifierToInstanceID(0, 0));
        EXPECT_EQ(IDOf("active.assets", 1), Manager().LocalIdentifierToInstanceID(0, 1));
        EXPECT_EQ(IDOf("first.assets", 5), Manager().LocalIdentifierToInstanceID(1, 5));
        EXPECT_EQ(IDOf("second.assets", 5), Manager().LocalIdentifierToInstanceID(2, 5));
        // File ID 3 lies past the two references and resolves to null; nothing is added in this
        // direction.
        EXPECT_EQ(0, Manager().LocalIdentifierToInstanceID(3, 5));

        // The file is already reference 2, so its number is used again and the list does not grow.
        const LocalIdentifier inSecond = Manager().InstanceIDToLocalIdentifier(IDOf("second.assets", 7));
        EXPECT_EQ(2, inSecond.fileID);
        EXPECT_EQ(7, inSecond.pathID);
        // This file is not referenced yet, so asking for it appends it as reference 3 of the
        // active file.
        const LocalIdentifier inThird = Manager().InstanceIDToLocalIdentifier(IDOf("third.assets", 9));
        EXPECT_EQ(3, inThird.fileID);
        EXPECT_EQ(9, inThird.pathID);
        ASSERT_EQ(3u, active->GetExternalRefs().size());
        EXPECT_EQ("third.assets", active->GetExternalRefs()[2].pathName);
        // The new reference resolves back the same way.
        EXPECT_EQ(IDOf("third.assets", 9), Manager().LocalIdentifierToInstanceID(3, 9));

        // A negative ID belongs to a run-time object, which has no place in a file, so it is
        // written as the null pair.
        const LocalIdentifier unknown = Manager().InstanceIDToLocalIdentifier(-12);
        EXPECT_EQ(0, unknown.fileID);
        EXPECT_EQ(0, unknown.pathID);
        Manager().PopActiveNameSpace();
        Manager().Unlock();
    }

    // A file that is there but cannot be read is named once; a missing one says nothing.
    TEST_F(PersistentManagerTest, MissingOrCorruptFilesLoadNothingAndTheCorruptOneIsNamedOnce)
    {
        // Five bytes are fewer than the 20 of a file header, so the file exists but cannot be
        // parsed.
        ASSERT_TRUE(WriteBytesToFile("short", 5, Path("corrupt.assets")));
        ReportCapture reports;
        EXPECT_EQ(nullptr, PPtr<Object>::FromInstanceID(IDOf("missing.assets", 1)).Get());
        EXPECT_EQ(nullptr, PPtr<Object>::FromInstanceID(IDOf("corrupt.assets", 1)).Get());
        // A second and third attempt on the damaged file must stay silent.
        EXPECT_EQ(nullptr, PPtr<Object>::FromInstanceID(IDOf("corrupt.assets", 2)).Get());
        EXPECT_EQ(nullptr, Manager().GetSerializedFile("corrupt.assets"));
        // Comparing the whole list also proves that the missing file reported nothing.
        EXPECT_EQ(std::vector<std::string>{"The file 'corrupt.assets' could not be read: it is damaged or not a data file "
                                           "of this player. Nothing is loaded from it."},
                  reports.Messages());
        // No pair was ever given this ID, so there is no file to look in.
        EXPECT_EQ(nullptr, Manager().LoadObject(123456));
    }

    // An entry is available if it exists, is not marked destroyed and its class can be created.
    // The class ID needs just the first two, so the abstract entry still has one.
    TEST_F(PersistentManagerTest, AvailabilityAndClassIDsFollowTheFileAndItsDestroyedMarks)
    {
        TestFileWriter file;
        file.AddThing(1, 0);
        file.AddRaw(2, ClassID_Texture, std::vector<UInt8>());
        file.AddThing(3, 0);
        // Twenty zero bytes form a complete thing with null references, so the destroyed mark
        // alone is what hides this entry.
        file.AddRaw(4, ClassID_PersistentTestThing, std::vector<UInt8>(20, 0), true);
        ASSERT_TRUE(file.Write(Path("data.assets")));

        EXPECT_TRUE(Manager().IsObjectAvailable(IDOf("data.assets", 1)));
        // Abstract class, destroyed entry, missing entry, unknown ID.
        EXPECT_FALSE(Manager().IsObjectAvailable(IDOf("data.assets", 2)));
        EXPECT_FALSE(Manager().IsObjectAvailable(IDOf("data.assets", 4)));
        EXPECT_FALSE(Manager().IsObjectAvailable(IDOf("data.assets", 5)));
        // Generated IDs are even, so this odd one cannot belong to a pair.
        EXPECT_FALSE(Manager().IsObjectAvailable(99999));
        EXPECT_TRUE(Object::IsInstanceIDAvailable(IDOf("data.assets", 3)));

        EXPECT_EQ(ClassID_PersistentTestThing, Manager().GetClassIDFromPathAndFileID("data.assets", 1));
        // Unavailable above because its class is abstract, yet the file still tells its class.
        EXPECT_EQ(ClassID_Texture, Manager().GetClassIDFromPathAndFileID("data.assets", 2));
        EXPECT_EQ(-1, Manager().GetClassIDFromPathAndFileID("data.assets", 4));
        EXPECT_EQ(-1, Manager().GetClassIDFromPathAndFileID("missing.assets", 1));

        // Destroying a loaded object marks it destroyed in its open file and forgets its ID.
        PersistentTestThing* third = Thing("data.assets", 3);
        ASSERT_NE(nullptr, third);
        // Kept aside because the object is gone after the next line.
        const int thirdID = third->GetInstanceID();
        Object::DestroyObject(third);
        EXPECT_EQ(-1, Manager().GetClassIDFromPathAndFileID("data.assets", 3));
        SerializedObjectIdentifier where;
        EXPECT_FALSE(Manager().InstanceIDToSerializedObjectIdentifier(thirdID, where));
        // The forgotten ID stays dead: it no longer leads to a file, so dereferencing it loads
        // nothing.
        EXPECT_EQ(nullptr, PPtr<Object>::FromInstanceID(thirdID).Get());
    }

    // Detaching cuts the tie between a live object and its stored entry. The second argument says
    // whether the entry is also marked destroyed in the file.
    TEST_F(PersistentManagerTest, DetachingLeavesRunTimeObjectsAloneAndUnlinksStoredOnes)
    {
        TestFileWriter file;
        file.AddThing(1, 5);
        ASSERT_TRUE(file.Write(Path("data.assets")));

        AwakeProbe* probe = AwakeProbe::Create(ClassID_AwakeProbe);
        const size_t mappedBefore = Manager().GetRemapper().GetMappedCount();
        // A probe has no pair, so even with true there is nothing to remove and the count stays
        // the same.
        Manager().DetachObjectFromFile(probe->GetInstanceID(), true);
        EXPECT_EQ(mappedBefore, Manager().GetRemapper().GetMappedCount());
        Object::DestroyObject(probe);

        PersistentTestThing* thing = Thing("data.assets", 1);
        ASSERT_NE(nullptr, thing);
        Manager().DetachObjectFromFile(thing->GetInstanceID(), false);
        // The object stays alive and keeps its instance ID; what goes is its persistent state and
        // its pair.
        EXPECT_FALSE(thing->IsPersistent());
        SerializedObjectIdentifier where;
        EXPECT_FALSE(Manager().InstanceIDToSerializedObjectIdentifier(thing->GetInstanceID(), where));
        // Not marked destroyed: the stored object is still there under a new ID.
        EXPECT_EQ(ClassID_PersistentTestThing, Manager().GetClassIDFromPathAndFileID("data.assets", 1));
        // The old pair is gone, so asking for the stored entry creates a new one with another ID.
        EXPECT_NE(thing->GetInstanceID(), IDOf("data.assets", 1));
        Object::DestroyObject(thing);
    }

    // Reloading reads the stored data into the existing object. An object with no pair and one
    // whose pair leads to no stored entry fail with different messages.
    TEST_F(PersistentManagerTest, ReloadFromDiskRestoresTheStoredStateAndReportsObjectsNotOnDisk)
    {
        TestFileWriter file;
        file.AddThing(1, 7);
        ASSERT_TRUE(file.Write(Path("data.assets")));
        PersistentTestThing* thing = Thing("data.assets", 1);
        ASSERT_NE(nullptr, thing);
        // Differs from the stored 7, so a reload that did nothing would show.
        thing->m_Value = 100;
        // Clears the record of the first load, so the single record below is the wake after the
        // reload.
        AwakeLog::Reset();
        EXPECT_TRUE(Manager().ReloadFromDisk(thing));
        EXPECT_EQ(7, thing->m_Value);
        // Same address and same ID: pointers held elsewhere stay good across a reload.
        EXPECT_EQ(thing, Object::FindLoadedObject(thing->GetInstanceID()));
        ASSERT_EQ(1u, AwakeLog::Records().size());
        EXPECT_EQ(1, AwakeLog::Records()[0].mode);

        ReportCapture reports;
        AwakeProbe* probe = AwakeProbe::Create(ClassID_AwakeProbe);
        EXPECT_FALSE(Manager().ReloadFromDisk(probe));
        EXPECT_EQ(1, reports.CountContaining("Trying to reload asset from disk that is not stored on disk"));
        Object::DestroyObject(probe);

        // Gives the ghost a valid pair in a file that was never written.
        const int ghostID = IDOf("gone.assets", 1);
        // Created straight under the given ID, without reading a file; going through PPtr would
        // give null here.
        PersistentTestThing* ghost = static_cast<PersistentTestThing*>(
            Object::CreateObjectOfClass(ClassID_PersistentTestThing, ghostID, kMemBaseObject, kCreateObjectDefault));
        EXPECT_FALSE(Manager().ReloadFromDisk(ghost));
        EXPECT_EQ(1, reports.CountContaining("Trying to reload asset but can't find object on disk"));
        Object::DestroyObject(ghost);
    }

    // Remapped paths are compared without regard to ASCII case, and the first replacement set for
    // a path stays until it is removed.
    TEST_F(PersistentManagerTest, PathRemapsKeepTheFirstReplacementAndAnEmptyOneRemovesIt)
    {
        TestFileWriter file;
        file.AddThing(1, 3);
        ASSERT_TRUE(file.Write(Path("real.assets")));

        Manager().SetPathRemap("Library/Remapped", Path("real.assets"));
        // Ignored, since the path already has a replacement under another spelling.
        Manager().SetPathRemap("library/remapped", Path("other.assets"));
        EXPECT_EQ(Path("real.assets"), Manager().RemapToAbsolutePath("LIBRARY/REMAPPED"));
        // The object is asked for by the remapped name, and the value 3 shows that real.assets was
        // opened behind it.
        PersistentTestThing* thing = Thing("library/remapped", 1);
        ASSERT_NE(nullptr, thing);
        EXPECT_EQ(3, thing->m_Value);

        Manager().SetPathRemap("library/REMAPPED", "");
        // Without a remap the path resolves as one that never had one.
        EXPECT_EQ(PathToAbsolutePath("library/remapped"), Manager().RemapToAbsolutePath("library/remapped"));
        // An ordinary relative path ends up in the base folder, which SetUp pointed at the
        // temporary one.
        EXPECT_EQ(Path("plain"), Manager().RemapToAbsolutePath("plain"));
    }

    TEST_F(PersistentManagerTest, DefaultResourceFilesHideTheirObjects)
    {
        TestFileWriter file;
        file.AddThing(1, 0);
        ASSERT_TRUE(file.Write(Path("builtin")));
        // Puts the test file behind a built-in resource path, so the manager treats it as default
        // resources.
        Manager().SetPathRemap("library/vireo default resources", Path("builtin"));
        EXPECT_TRUE(IsDefaultResourcesPath("Library/Vireo Default Resources"));
        EXPECT_TRUE(IsDefaultResourcesPath("library/vireo_web_old"));
        // One character more and the path no longer counts, so a name that merely begins like the
        // resource file is not taken for it.
        EXPECT_FALSE(IsDefaultResourcesPath("library/vireo default resources2"));

        PersistentTestThing* thing = Thing("library/vireo default resources", 1);
        ASSERT_NE(nullptr, thing);
        // The stored 20 bytes hold no flags; these come from loading through a default resource
        // path.
        EXPECT_EQ(0xF, thing->GetHideFlags());
        SerializedFile* stored = Manager().GetSerializedFile("library/vireo default resources");
        ASSERT_NE(nullptr, stored);
        // The mark sits on the open file too, not just on its objects.
        EXPECT_NE(0, stored->GetOptions() & kDefaultResourceFileData);
    }

    // Three streams carry the same content: a plain file, an external file and a memory block. The
    // bulk unload may close the plain one alone, as the other two cannot be found again through
    // their path names.
    TEST_F(PersistentManagerTest, ExternalAndMemoryStreamsSurviveTheBulkUnloadWhichCountsThem)
    {
        TestFileWriter file;
        file.AddThing(1, 9);
        ASSERT_TRUE(file.Write(Path("plain.assets")));
        ASSERT_TRUE(file.Write(Path("bundle.bin")));
        std::string bytes;
        ASSERT_TRUE(ReadStringFromFile(&bytes, Path("plain.assets")));
        // Memory streams come in blocks of a fixed size, so the file is copied to the front of one
        // full block. The true length is passed separately; the zeros after it are not part of the
        // stream.
        std::vector<UInt8> block(SerializedFile::kMemoryBlockSize, 0);
        std::copy(bytes.begin(), bytes.end(), block.begin());
        UInt8* blocks[] = {block.data()};

        EXPECT_TRUE(Manager().LoadExternalStream("archive:/bundle", Path("bundle.bin")));
        EXPECT_TRUE(Manager().LoadMemoryBlockStream("memory:/stream", blocks, 0, bytes.size()));
        // A file that cannot be opened gives false.
        EXPECT_FALSE(Manager().LoadExternalStream("archive:/none", Path("none.bin")));
        EXPECT_TRUE(Manager().IsExternalStream("archive:/bundle"));
        EXPECT_TRUE(Manager().IsExternalStream("memory:/stream"));
        // Loading one object from each makes sure all three streams are open before the unload.
        ASSERT_NE(nullptr, Thing("plain.assets", 1));
        ASSERT_NE(nullptr, Thing("archive:/bundle", 1));
        ASSERT_NE(nullptr, Thing("memory:/stream", 1));

        {
            ReportCapture console;
            Manager().UnloadNonDirtyStreams();
            ASSERT_EQ(1u, console.ConsoleLines().size());
            // One closed and two left: the plain file against the archive and memory streams.
            EXPECT_EQ("Unloading 1 Unused Serialized files (Serialized files now loaded: 2 / Dirty serialized files: 0)\n",
                      console.ConsoleLines()[0]);
        }
        EXPECT_FALSE(Manager().IsStreamLoaded("plain.assets"));
        EXPECT_TRUE(Manager().IsStreamLoaded("archive:/bundle"));
        EXPECT_TRUE(Manager().IsStreamLoaded("memory:/stream"));

        // A closed stream reopens on demand and keeps its IDs.
        const int id = IDOf("plain.assets", 1);
        // The stream is closed at this point, so no open file takes a destroyed mark, and the
        // entry is found again when the file is reopened from disk.
        Object::DestroyObject(Object::FindLoadedObject(id));
        EXPECT_EQ(nullptr, Object::FindLoadedObject(id));
        // IDOf is asked again instead of using id, so the check holds whether or not destroying
        // dropped the pair.
        EXPECT_TRUE(Manager().IsObjectAvailable(IDOf("plain.assets", 1)));
        EXPECT_EQ(ClassID_PersistentTestThing, Manager().GetClassIDFromPathAndFileID("plain.assets", 1));

        // Unlike the bulk unload, unloading by name closes an external stream and drops its
        // external status as well.
        Manager().UnloadStream("archive:/bundle");
        EXPECT_FALSE(Manager().IsStreamLoaded("archive:/bundle"));
        EXPECT_FALSE(Manager().IsExternalStream("archive:/bundle"));
    }

    // Both files store local ID 1 with different values, so the value read tells which file serves
    // the path.
    TEST_F(PersistentManagerTest, LoadingAnExternalStreamTwiceReportsItAndTakesTheNewFile)
    {
        TestFileWriter first;
        first.AddThing(1, 1);
        ASSERT_TRUE(first.Write(Path("first.bin")));
        TestFileWriter second;
        second.AddThing(1, 2);
        ASSERT_TRUE(second.Write(Path("second.bin")));

        EXPECT_TRUE(Manager().LoadExternalStream("archive:/cab", Path("first.bin")));
        ReportCapture reports;
        // Reported, yet it succeeds: the second file replaces the first.
        EXPECT_TRUE(Manager().LoadExternalStream("archive:/cab", Path("second.bin")));
        // The searched text has to match the message letter for letter.
        EXPECT_EQ(1, reports.CountContaining("Tryng to load a stream which is already loaded."));
        PersistentTestThing* thing = Thing("archive:/cab", 1);
        ASSERT_NE(nullptr, thing);
        EXPECT_EQ(2, thing->m_Value);
        SerializedFile* stored = Manager().GetSerializedFile("archive:/cab");
        ASSERT_NE(nullptr, stored);
        // The replacement is still marked external, so a bulk unload will leave it open.
        EXPECT_TRUE(stored->IsExternalStream());
    }

    // Stored reference paths that would leave the Data folder are refused, each with a message,
    // and references through them resolve to nothing; the others keep their local file IDs.
    TEST_F(PersistentManagerTest, ReferencePathsOutsideTheDataFolderAreRefused)
    {
        TestFileWriter file;
        // Four ways out: climbing at the start, an absolute path, climbing further than the path
        // went down (one down, two up), and the parent folder itself.
        const char* const kRefused[] = {"../outside.assets", "/etc/shared.assets", "sub/../../x.assets", ".."};
        for (const char* path : kRefused)
            file.AddExternal(path);
        file.AddExternal("sub/inside.assets");
        file.AddThing(1, 0);
        ReportCapture reports;
        ASSERT_TRUE(file.Write(Path("active.assets")));
        ASSERT_NE(nullptr, Manager().GetSerializedFile("active.assets"));
        std::vector<std::string> expected;
        for (const char* path : kRefused)
            expected.push_back(std::string("The file 'active.assets' refers to '") + path +
                               "', which is not a file of the Data folder; the reference is refused.");
        // One message per refused path, in the order of the file's list, all given while the file
        // is opened.
        EXPECT_EQ(expected, reports.Messages());

        Manager().Lock();
        Manager().PushActiveNameSpace(Manager().InsertPathNameInternal("active.assets", false));
        // Refused references keep their places 1 to 4, which is why the good one is still reached
        // as 5. Dropping them would shift later references to the wrong file.
        for (int fileID = 1; fileID <= 4; ++fileID)
            EXPECT_EQ(0, Manager().LocalIdentifierToInstanceID(fileID, 5)) << fileID;
        EXPECT_EQ(IDOf("sub/inside.assets", 5), Manager().LocalIdentifierToInstanceID(5, 5));
        Manager().PopActiveNameSpace();
        Manager().Unlock();
    }

    // Writes a live object and checks that its instance IDs are stored as pairs seen from the
    // active file.
    TEST_F(PersistentManagerTest, WritingReferencesThroughTheBinaryTransferUsesTheActiveFile)
    {
        TestFileWriter file;
        file.AddExternal("shared.assets");
        file.AddThing(1, 0);
        ASSERT_TRUE(file.Write(Path("active.assets")));
        ASSERT_NE(nullptr, Manager().GetSerializedFile("active.assets"));

        PersistentTestThing* thing = static_cast<PersistentTestThing*>(
            Object::CreateObjectOfClass(ClassID_PersistentTestThing, 0, kMemBaseObject, kCreateObjectDefault));
        // Setting an ID loads nothing. Neither target is stored anywhere, which does not matter,
        // since writing needs just the pairs.
        thing->m_Strong.SetInstanceID(IDOf("active.assets", 4));
        thing->m_Weak.SetInstanceID(IDOf("shared.assets", 6));
        Manager().Lock();
        // Decides what file ID 0 means during the write; the pairs are relative to this file.
        Manager().PushActiveNameSpace(Manager().InsertPathNameInternal("active.assets", false));
        dynamic_array<UInt8> bytes;
        WriteObjectToVector(*thing, &bytes, kReadWriteFromSerializedFile);
        Manager().PopActiveNameSpace();
        Manager().Unlock();
        // Four bytes for the value and eight for each of the two references.
        ASSERT_EQ(20u, bytes.size());
        SInt32 words[5];
        std::memcpy(words, bytes.data(), sizeof(words));
        // Word 0 is the value, 1 and 2 are the strong pair, 3 and 4 the weak pair. The strong
        // target lies in the active file, hence file ID 0; the weak one in its first external,
        // hence 1.
        EXPECT_EQ(0, words[1]);
        EXPECT_EQ(4, words[2]);
        EXPECT_EQ(1, words[3]);
        EXPECT_EQ(6, words[4]);
        Object::DestroyObject(thing);
    }
}

namespace
{
    // A batch gives each local ID what one call per ID would: known pairs keep their IDs, new
    // ones take highest + 2 in list order, whatever the order and repeats of the list.
    TEST(RemapperTests, BatchOfLocalIDsMatchesOneCallPerID)
    {
        Remapper remapper;
        // Identifiers are (file index, local ID). IDs rise in steps of 2 over all files together,
        // so after these four calls the highest is 8.
        EXPECT_EQ(2, remapper.GetOrGenerateInstanceID(SerializedObjectIdentifier(1, 5)));
        EXPECT_EQ(4, remapper.GetOrGenerateInstanceID(SerializedObjectIdentifier(1, 9)));
        EXPECT_EQ(6, remapper.GetOrGenerateInstanceID(SerializedObjectIdentifier(2, 1)));
        EXPECT_EQ(8, remapper.GetOrGenerateInstanceID(SerializedObjectIdentifier(0, 20)));

        const SInt32 locals[] = {1, 5, 7, 9, 12, 3, 12, 30, 6};
        // Traced for file 1: 1 is new and takes 10, 5 is known as 2, 7 takes 12, 9 is known as 4,
        // 12 takes 14, 3 takes 16, the second 12 finds 14 again, 30 takes 18 and 6 takes 20.
        const int expected[] = {10, 2, 12, 4, 14, 16, 14, 18, 20};
        int ids[9] = {};
        remapper.GetOrGenerateInstanceIDs(1, locals, ids, 9);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(expected[i], ids[i]) << "local ID " << locals[i];
        EXPECT_EQ(20, remapper.GetHighestInstanceID());
        // Four pairs from before plus six new ones; the repeated 12 counts once.
        EXPECT_EQ(10u, remapper.GetMappedCount());

        // Both directions of every new pair, and the other files untouched.
        const struct { int instanceID; int file; SInt32 local; } pairs[] = {
            {10, 1, 1}, {16, 1, 3}, {20, 1, 6}, {12, 1, 7}, {14, 1, 12}, {18, 1, 30}, {6, 2, 1}, {8, 0, 20}};
        for (const auto& pair : pairs)
        {
            SerializedObjectIdentifier identifier;
            ASSERT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(pair.instanceID, identifier)) << pair.instanceID;
            EXPECT_EQ(pair.file, identifier.serializedFileIndex) << pair.instanceID;
            EXPECT_EQ(pair.local, identifier.localIdentifierInFile) << pair.instanceID;
            // Asking again must find the pair, not make another.
            EXPECT_EQ(pair.instanceID, remapper.GetOrGenerateInstanceID(SerializedObjectIdentifier(pair.file, pair.local)));
        }
    }

    // Local IDs of every spread: a dense run, IDs below and far above it, the extremes of the
    // range. Each keeps its pair both ways, a forgotten one gets a new ID, and a whole file
    // is forgotten in ascending local-ID order.
    TEST(RemapperTests, AnySpreadOfLocalIDsKeepsItsPairsAndForgetsInLocalIDOrder)
    {
        Remapper remapper;
        // The distance from INT_MIN to INT_MAX does not fit in an int, so these two catch
        // arithmetic on local IDs that would overflow.
        const struct { SInt32 local; int instanceID; } pairs[] = {
            {100, 2}, {101, 4}, {5, 6}, {1000000, 8}, {INT_MIN, 10}, {INT_MAX, 12}, {102, 14}, {150, 16}, {-7, 18}, {0, 20}};
        for (const auto& pair : pairs)
            EXPECT_EQ(pair.instanceID, remapper.GetOrGenerateInstanceID(SerializedObjectIdentifier(3, pair.local))) << pair.local;
        for (const auto& pair : pairs)
        {
            SerializedObjectIdentifier identifier;
            ASSERT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(pair.instanceID, identifier)) << pair.local;
            EXPECT_EQ(3, identifier.serializedFileIndex);
            EXPECT_EQ(pair.local, identifier.localIdentifierInFile);
            EXPECT_EQ(pair.instanceID, remapper.GetOrGenerateInstanceID(SerializedObjectIdentifier(3, pair.local)));
        }
        EXPECT_EQ(10u, remapper.GetMappedCount());

        remapper.Remove(4);
        remapper.Remove(8);
        // Removing an ID twice changes nothing: ten pairs less two leave eight.
        remapper.Remove(4);
        EXPECT_FALSE(remapper.IsInstanceIDMapped(4));
        EXPECT_EQ(8u, remapper.GetMappedCount());
        // The removed pairs get 22 and 24, not their old 4 and 8, because removal does not lower
        // the highest ID of 20.
        EXPECT_EQ(22, remapper.GetOrGenerateInstanceID(SerializedObjectIdentifier(3, 101)));
        EXPECT_EQ(24, remapper.GetOrGenerateInstanceID(SerializedObjectIdentifier(3, 1000000)));
        // The neighbour of a removed local ID keeps its own ID.
        EXPECT_EQ(14, remapper.GetOrGenerateInstanceID(SerializedObjectIdentifier(3, 102)));

        std::vector<int> forgotten;
        remapper.RemoveCompleteFile(3, forgotten);
        // By local ID: INT_MIN, -7, 0, 5, 100, 101, 102, 150, 1000000, INT_MAX. The IDs 22 and 24
        // stand at the places of the local IDs they were given to anew.
        const std::vector<int> inLocalOrder = {10, 18, 20, 6, 2, 22, 14, 16, 24, 12};
        EXPECT_EQ(inLocalOrder, forgotten);
        EXPECT_EQ(0u, remapper.GetMappedCount());
        EXPECT_FALSE(remapper.IsInstanceIDMapped(2));
        // Even with no pair left, counting goes on from 24.
        EXPECT_EQ(26, remapper.GetOrGenerateInstanceID(SerializedObjectIdentifier(3, 100)));
    }

    // An ID kept aside (too far from the run) that the run later grows over is still found.
    TEST(RemapperTests, ARunGrowingOverAnIDKeptAsideFindsIt)
    {
        Remapper remapper;
        EXPECT_EQ(2, remapper.GetOrGenerateInstanceID(SerializedObjectIdentifier(5, 1)));
        // Local ID 200 is far from the run that starts at 1, so it is kept aside with ID 4.
        EXPECT_EQ(4, remapper.GetOrGenerateInstanceID(SerializedObjectIdentifier(5, 200)));
        std::vector<SInt32> locals;
        // Sixty-nine new local IDs lengthen the run to 70; 201 and 200 then reach over the one
        // kept aside.
        for (SInt32 local = 2; local <= 70; ++local)
            locals.push_back(local);
        locals.push_back(201);
        locals.push_back(200);
        std::vector<int> ids(locals.size());
        remapper.GetOrGenerateInstanceIDs(5, locals.data(), ids.data(), int(locals.size()));
        EXPECT_EQ(6, ids.front());
        // The 69 new IDs run from 6 to 6 + 2 * 68 = 142, so 201 takes 144, while 200 must still
        // answer 4.
        EXPECT_EQ(142, ids[68]);
        EXPECT_EQ(144, ids[69]);
        EXPECT_EQ(4, ids[70]);
        // Two pairs from before, 69 from the run and one for 201.
        EXPECT_EQ(72u, remapper.GetMappedCount());

        std::vector<int> forgotten;
        remapper.RemoveCompleteFile(5, forgotten);
        ASSERT_EQ(72u, forgotten.size());
        EXPECT_EQ(2, forgotten[0]);
        EXPECT_EQ(142, forgotten[69]);
        // Local ID 200 comes before 201 in this order, although it was in the table long before
        // the run grew.
        EXPECT_EQ(4, forgotten[70]);
        EXPECT_EQ(144, forgotten[71]);
    }

    // Gives count local IDs from first upwards: (3000, 10) is 3000 to 3009.
    std::vector<SInt32> Consecutive(SInt32 first, int count)
    {
        std::vector<SInt32> locals;
        for (int i = 0; i < count; ++i)
            locals.push_back(first + i);
        return locals;
    }

    // Batches of every shape give what one call per local ID gives: the same IDs, the same
    // pairs both ways, the same count and highest ID, and the same order on forgetting. Runs
    // of new consecutive local IDs cross the pages of the reverse table, continue an earlier
    // run, follow an ID kept aside, and break at gaps, repeats and turns.
    TEST(RemapperTests, BatchesOfEveryShapeMatchOneCallPerID)
    {
        std::vector<std::vector<SInt32> > batches;
        batches.push_back(Consecutive(1, 1500));
        // Continues the first batch without a gap, though the IDs do not continue: file 8 takes
        // its share in between.
        batches.push_back(Consecutive(1501, 700));
        std::vector<SInt32> broken = Consecutive(3000, 10);
        // Steps back into the run just made, so this one is already known.
        broken.push_back(3005);
        // Local IDs 2201 to 2204 stay unused, which leaves a gap for the refill below.
        broken.push_back(2205);
        broken.push_back(2206);
        broken.push_back(2206);
        broken.push_back(2207);
        broken.push_back(100000);
        broken.push_back(2208);
        broken.push_back(2209);
        broken.push_back(INT_MAX);
        batches.push_back(broken);
        // Picks up after 2209, although 100000 and INT_MAX were entered since.
        batches.push_back(Consecutive(2210, 300));
        // Covers -5 to 6: the first six are new and lie below the run, the last six are known.
        batches.push_back(Consecutive(-5, 12));

        // Another file interleaved moves the highest ID between the batches of the first.
        Remapper batched;
        // The yardstick: it sees the same local IDs in the same order, one call at a time.
        Remapper single;
        std::vector<int> allIDs;
        for (const std::vector<SInt32>& batch : batches)
        {
            for (int file : {7, 8})
            {
                std::vector<int> ids(batch.size(), 0);
                // File 7 gets 2 to 3000 for the first batch and file 8 gets 3002 to 6000, so local
                // ID 1501 of file 7 starts at 6002.
                batched.GetOrGenerateInstanceIDs(file, batch.data(), ids.data(), int(batch.size()));
                for (size_t i = 0; i < batch.size(); ++i)
                {
                    ASSERT_EQ(single.GetOrGenerateInstanceID(SerializedObjectIdentifier(file, batch[i])), ids[i])
                        << "file " << file << " local ID " << batch[i];
                    allIDs.push_back(ids[i]);
                }
                ASSERT_EQ(single.GetHighestInstanceID(), batched.GetHighestInstanceID());
                ASSERT_EQ(single.GetMappedCount(), batched.GetMappedCount());
            }
        }
        // Forgotten IDs leave holes that a batch over them and past the end fills anew.
        for (size_t i = 10; i < 1500; i += 97)
        {
            // The first 1500 entries are file 7's first batch, so index i is local ID i + 1: 11,
            // 108, 205 and so on. Both tables lose the same ones.
            single.Remove(allIDs[i]);
            batched.Remove(allIDs[i]);
        }
        // Mixes known local IDs with the holes just made, the unused 2201 to 2204 and new ones
        // from 2510 to 2600.
        const std::vector<SInt32> refill = Consecutive(1, 2600);
        std::vector<int> refilled(refill.size(), 0);
        batched.GetOrGenerateInstanceIDs(7, refill.data(), refilled.data(), int(refill.size()));
        for (size_t i = 0; i < refill.size(); ++i)
        {
            ASSERT_EQ(single.GetOrGenerateInstanceID(SerializedObjectIdentifier(7, refill[i])), refilled[i]) << refill[i];
            allIDs.push_back(refilled[i]);
        }
        EXPECT_EQ(single.GetMappedCount(), batched.GetMappedCount());
        for (int id : allIDs)
        {
            SerializedObjectIdentifier expected, actual;
            // The list still holds the removed IDs, so this also checks that both tables have
            // forgotten the same ones.
            const bool known = single.InstanceIDToSerializedObjectIdentifier(id, expected);
            EXPECT_EQ(known, batched.InstanceIDToSerializedObjectIdentifier(id, actual)) << id;
            EXPECT_EQ(expected, actual) << id;
        }
        for (int file : {7, 8})
        {
            std::vector<int> expected, actual;
            single.RemoveCompleteFile(file, expected);
            batched.RemoveCompleteFile(file, actual);
            // Vector comparison covers the order of forgetting as well as the IDs.
            EXPECT_EQ(expected, actual);
        }
        EXPECT_EQ(0u, batched.GetMappedCount());
        SerializedObjectIdentifier gone;
        EXPECT_FALSE(batched.InstanceIDToSerializedObjectIdentifier(allIDs.front(), gone));
    }

    TEST(RemapperTests, BatchForNoFileOrThePreallocatedFileRecordsNothing)
    {
        Remapper remapper;
        const SInt32 locals[] = {3, 1};
        // Starts at -1, so the zeros expected below prove that the call wrote both entries.
        int ids[2] = {-1, -1};
        // A file index of -1 stands for no file: each local ID gives the null ID.
        remapper.GetOrGenerateInstanceIDs(-1, locals, ids, 2);
        EXPECT_EQ(0, ids[0]);
        EXPECT_EQ(0, ids[1]);

        const int base = remapper.PreallocateIDs(7, 4);
        remapper.GetOrGenerateInstanceIDs(4, locals, ids, 2);
        // IDs of the preallocated file are computed, not looked up: base + 2 * local ID, so 3
        // gives base + 6 and 1 gives base + 2. That is why no pair is recorded.
        EXPECT_EQ(base + 6, ids[0]);
        EXPECT_EQ(base + 2, ids[1]);
        EXPECT_EQ(0u, remapper.GetMappedCount());
    }
}

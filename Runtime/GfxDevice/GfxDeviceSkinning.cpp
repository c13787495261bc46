/*
 * Skins meshes in groups: BeginSkinning finishes the previous group and sizes the job table,
 * SkinMesh fills a slot and submits or runs it, and EndSkinning waits, then unlocks the vertex
 * buffers and releases the inputs. The skinned vertices are complete only after EndSkinning.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/GfxDeviceSkinJob.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Threads/JobScheduler.h"

void GfxDevice::BeginSkinning(int count)
{
    EndSkinning();
    if (count <= 0)
        return;
    // Jobs point into the table while they run: it is sized once for the group.
    if (count > m_SkinJobCapacity)
    {
        // The old entries need no copying: EndSkinning above has waited for their jobs and emptied
        // the table.
        delete[] m_SkinJobs;
        m_SkinJobs = new SkinJob[size_t(count)];
        m_SkinJobCapacity = count;
    }
    m_SkinJobCount = 0;
    m_SkinJobLimit = count;
    JobScheduler* scheduler = GetJobSchedulerIfCreated();
    m_SkinGroup = scheduler != nullptr ? scheduler->BeginGroup(count) : -1;
}

bool GfxDevice::SkinMesh(const SkinMeshInfo& info, VBO* vbo)
{
    if (m_SkinJobCount >= m_SkinJobLimit)
    {
        // Release goes through a copy because info is const; a refused mesh is released just as a
        // queued one is.
        SkinMeshInfo copy = info;
        copy.Release();
        return false;
    }
    SkinJob& job = m_SkinJobs[m_SkinJobCount];
    job.info = info;
    job.vbo = nullptr;
    if (vbo != nullptr)
    {
        MappedVertexStream stream;
        if (!vbo->LockVertexStream(stream, 0))
        {
            job.info.Release();
            return false;
        }
        job.vbo = vbo;
        job.info.outVertices = stream.data;
    }
    // Counted before it runs, so EndSkinning unlocks and releases it; a failed lock above leaves
    // the slot free.
    ++m_SkinJobCount;
    JobScheduler* scheduler = GetJobSchedulerIfCreated();
    if (scheduler == nullptr || m_SkinGroup < 0 || !scheduler->SubmitJob(m_SkinGroup, &SkinMeshJob, &job.info, nullptr))
        SkinMeshJob(&job.info);
    return true;
}

void GfxDevice::EndSkinning()
{
    if (m_SkinGroup >= 0)
    {
        // Workers may still be writing into mapped vertices, so the wait has to come before the
        // unlocking below.
        if (JobScheduler* scheduler = GetJobSchedulerIfCreated())
            scheduler->WaitForGroup(m_SkinGroup);
        m_SkinGroup = -1;
    }
    for (int i = 0; i < m_SkinJobCount; ++i)
    {
        SkinJob& job = m_SkinJobs[i];
        if (job.vbo != nullptr)
            job.vbo->UnlockVertexStream(0);
        job.info.Release();
        job.vbo = nullptr;
    }
    m_SkinJobCount = 0;
    m_SkinJobLimit = 0;
}

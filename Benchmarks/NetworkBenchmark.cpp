// Multiplayer state traffic: delta-packing the state of 1,000 transform views (half of them
// moved since the last message) through the state packer, against a plain loop writing the
// same bits; and 10,000 state messages of 40 bytes from a server peer to a client peer over
// 127.0.0.1 through the networking kit, against ENet carrying the same payloads between two
// hosts. Sender and receiver run on the benchmark's thread, so real time is CPU time.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#include <enet/enet.h>
#include "Benchmarks/RatioReporter.h"
#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Network/BitstreamPacker.h"

namespace
{
    const int kViews = 1000;
    // Smallest change that counts as one, shared by both delta-packing benchmarks so that they
    // make the same decisions on positions and scales.
    const float kPositionThreshold = 0.00001f;
    const float kRotationThreshold = 0.0001f;

    struct ViewState
    {
        Vector3f position;
        Quaternionf rotation;
        Vector3f scale;
    };

    // Each rotation has x = z = 0 and sin² + cos² = 1, so it is a unit quaternion about the y
    // axis. Both benchmarks start from this same data.
    std::vector<ViewState> MakeViews()
    {
        std::vector<ViewState> views(kViews);
        for (int i = 0; i < kViews; ++i)
        {
            views[i].position = Vector3f(float(i), 1.0f, -float(i) * 0.5f);
            views[i].rotation = Quaternionf(0.0f, std::sin(i * 0.01f), 0.0f, std::cos(i * 0.01f));
            views[i].scale = Vector3f(1.0f, 1.0f, 1.0f);
        }
        return views;
    }

    // Every other view moves by a step the threshold sees, back and forth.
    void Move(std::vector<ViewState>& views, int frame)
    {
        // Even frames subtract 0.25 and odd ones add it back, so view 2 alternates between 1.75
        // and 2. These values are exact in a float, so nothing drifts however many iterations run.
        const float step = (frame & 1) != 0 ? 0.25f : -0.25f;
        for (int i = 0; i < kViews; i += 2)
            views[i].position.x += step;
    }

    void BM_DeltaPackTransformViews(benchmark::State& state)
    {
        std::vector<ViewState> views = MakeViews();
        // Per view, history holds what the last message packed and next receives what this one
        // packs. Both live across iterations, so the first iteration starts from empty histories
        // and the later ones pack real deltas.
        std::vector<std::vector<char> > history(kViews), next(kViews);
        NetworkKit::BitStream stream;
        size_t bits = 0;
        int frame = 0;
        for (auto _ : state)
        {
            Move(views, frame++);
            bits = 0;
            for (int i = 0; i < kViews; ++i)
            {
                stream.Reset();
                {
                    // The inner scope ends the packer before the bits are counted and before the
                    // swap exchanges the two buffers it was given pointers to.
                    BitstreamPacker packer(stream, &history[i], &next[i], false);
                    ViewState& v = views[i];
                    packer.Serialize(v.position, kPositionThreshold);
                    packer.Serialize(v.rotation, kRotationThreshold);
                    packer.Serialize(v.scale, kPositionThreshold);
                }
                bits += stream.GetNumberOfBitsUsed();
                // The state just packed becomes the base for the next message. Swapping avoids a
                // copy and hands the old buffer back for reuse.
                history[i].swap(next[i]);
            }
            benchmark::DoNotOptimize(bits);
        }
        // The bits of the last iteration. The floor reports the same counter, which shows whether
        // both write the same amount.
        state.counters["bits"] = double(bits);
        state.SetItemsProcessed(state.iterations() * kViews);
    }
    BENCHMARK(BM_DeltaPackTransformViews);

    // The floor: the same bits (a changed flag, then the float's bits when it moved past its
    // threshold) written MSB first into a byte buffer, with the last sent values kept as floats.
    struct BitWriter
    {
        std::vector<uint8_t> bytes;
        size_t bits = 0;
        // Keeps the buffer and its old contents, so a view does not pay for a new allocation.
        // Write copes with the stale bits.
        void Reset()
        {
            bits = 0;
        }
        // Takes the low count bits of value, highest first; count must not exceed 32, as a wider
        // shift of a 32-bit value is undefined. For such counts a single resize is enough, since
        // the size at least doubles and gains 64 bytes.
        void Write(uint32_t value, int count)
        {
            if (bytes.size() < (bits + count + 7) / 8 + 4)
                bytes.resize(bytes.size() * 2 + 64);
            for (int i = count - 1; i >= 0; --i, ++bits)
            {
                // bits >> 3 picks the byte and bits & 7 the place in it: bit 9 goes to byte 1 with
                // mask 0x40. Zeros have to be written as well as ones, because the byte may still
                // hold bits from before the last Reset.
                const uint8_t mask = uint8_t(0x80u >> (bits & 7));
                if ((value >> i) & 1u)
                    bytes[bits >> 3] |= mask;
                else
                    bytes[bits >> 3] &= uint8_t(~mask);
            }
        }
    };

    inline void FloorFloat(BitWriter& out, float value, float& last, float threshold)
    {
        // The comparison is with the last value sent, and last is left alone when nothing is sent,
        // so small steps add up. With a threshold of 0.0001 and steps of 0.00004, the first two
        // write a 0 flag and the third, at 0.00012, sends the float. A NaN fails the comparison
        // and is sent.
        if (std::fabs(value - last) < threshold)
        {
            out.Write(0, 1);
            return;
        }
        uint32_t raw;
        // Copying the bytes reads the float's bits without breaking the aliasing rules.
        std::memcpy(&raw, &value, 4);
        out.Write(1, 1);
        out.Write(raw, 32);
        last = value;
    }

    void BM_DeltaPackTransformViewsFloor(benchmark::State& state)
    {
        std::vector<ViewState> views = MakeViews();
        // Ten floats per view: three for position, four for rotation, three for scale. They start
        // at 0, so the first iteration sends nearly everything. After that a still view costs 10
        // flags and a moved one 10 + 32 bits, which makes 500 × 10 + 500 × 42 = 26,000 bits per
        // iteration.
        std::vector<float> last(size_t(kViews) * 10, 0.0f);
        BitWriter out;
        size_t bits = 0;
        int frame = 0;
        for (auto _ : state)
        {
            Move(views, frame++);
            bits = 0;
            for (int i = 0; i < kViews; ++i)
            {
                out.Reset();
                const ViewState& v = views[i];
                float* l = &last[size_t(i) * 10];
                FloorFloat(out, v.position.x, l[0], kPositionThreshold);
                FloorFloat(out, v.position.y, l[1], kPositionThreshold);
                FloorFloat(out, v.position.z, l[2], kPositionThreshold);
                FloorFloat(out, v.rotation.x, l[3], kRotationThreshold);
                FloorFloat(out, v.rotation.y, l[4], kRotationThreshold);
                FloorFloat(out, v.rotation.z, l[5], kRotationThreshold);
                FloorFloat(out, v.rotation.w, l[6], kRotationThreshold);
                FloorFloat(out, v.scale.x, l[7], kPositionThreshold);
                FloorFloat(out, v.scale.y, l[8], kPositionThreshold);
                FloorFloat(out, v.scale.z, l[9], kPositionThreshold);
                bits += out.bits;
            }
            benchmark::DoNotOptimize(out.bytes.data());
            benchmark::DoNotOptimize(bits);
        }
        state.counters["bits"] = double(bits);
        state.SetItemsProcessed(state.iterations() * kViews);
    }
    BENCHMARK(BM_DeltaPackTransformViewsFloor);

    const int kMessages = 10000;
    const size_t kMessageBytes = 40;
    // Sent in bursts the reliable window takes whole.
    const int kBurst = 100;

    // A state message of 40 bytes: the timestamp prefix, 127, a scene view ID and packed state.
    std::vector<uint8_t> StateMessage()
    {
        // Bytes 1 to 8 stay zero. The rest of the payload is a fixed pattern cut to a byte, for
        // example 37 × 7 = 259 becomes 3, so both benchmarks carry identical data.
        std::vector<uint8_t> message(kMessageBytes, 0);
        message[0] = 27;
        message[9] = 127;
        for (size_t i = 10; i < kMessageBytes; ++i)
            message[i] = uint8_t(i * 7);
        return message;
    }

    // A connected server and client in one process. ok turns true once both sides know of the
    // connection; it stays false if a startup or the connect call fails or the polling runs out of
    // rounds, so callers check it before they send.
    struct KitPair
    {
        NetworkKit::Peer server, client;
        NetworkKit::SystemAddress clientAddress;
        bool ok = false;

        KitPair()
        {
            server.SetMaximumIncomingConnections(1);
            // The order matters: the server has to be started before its port can be read for the
            // client's connect call.
            if (!server.Startup(2, 0) || !client.Startup(2, 0) || !client.Connect("127.0.0.1", server.GetLocalPort(), ""))
                return;
            const NetworkKit::SystemAddress serverAddress(127, 0, 0, 1, server.GetLocalPort());
            // Both peers are polled in turn on this thread, as neither side of the handshake has
            // another thread here to answer it. The client being connected is not enough: the
            // server also needs the client's address, which arrives with its new-connection
            // packet, to have somewhere to send to.
            for (int i = 0; i < 200000 && !(ok = client.IsConnected(serverAddress) && !clientAddress.IsUnassigned()); ++i)
            {
                while (std::unique_ptr<NetworkKit::Packet> p = server.Receive())
                    if (p->data()[0] == NetworkKit::kIDNewIncomingConnection)
                        clientAddress = p->sender;
                // Any packet returned is dropped; the call is there to give the client its turn.
                client.Receive();
            }
        }
    };

    void BM_KitStateMessages(benchmark::State& state)
    {
        KitPair pair;
        if (!pair.ok)
        {
            state.SkipWithError("the peers did not connect");
            return;
        }
        const std::vector<uint8_t> message = StateMessage();
        for (auto _ : state)
        {
            int received = 0;
            for (int sent = 0; sent < kMessages;)
            {
                for (int i = 0; i < kBurst; ++i, ++sent)
                    pair.server.Send(message.data(), message.size(), NetworkKit::kReliableOrdered, pair.clientAddress);
                pair.server.Sleep(0);
                // The burst must have arrived in full before the next one is sent, which keeps at
                // most kBurst messages under way.
                while (received < sent)
                {
                    std::unique_ptr<NetworkKit::Packet> p = pair.client.Receive();
                    // When the client has nothing to hand out, the server gets a turn, since no
                    // other thread would run its side of the reliable delivery.
                    if (p != nullptr)
                        ++received;
                    else
                        pair.server.Receive();
                }
            }
            benchmark::DoNotOptimize(received);
        }
        state.SetItemsProcessed(state.iterations() * kMessages);
    }
    BENCHMARK(BM_KitStateMessages)->Unit(benchmark::kMillisecond);

    void BM_KitStateMessagesENetFloor(benchmark::State& state)
    {
        enet_initialize();
        ENetAddress any;
        any.host = ENET_HOST_ANY;
        // Port 0 lets the system choose a free port. The real one is read back from the server's
        // socket below and combined with the loopback address, since ENET_HOST_ANY is an address
        // to bind to, not one to connect to.
        any.port = 0;
        ENetHost* server = enet_host_create(&any, 2, 2, 0, 0);
        ENetHost* client = enet_host_create(&any, 2, 2, 0, 0);
        ENetAddress bound;
        enet_socket_get_address(server->socket, &bound);
        ENetAddress target;
        enet_address_set_host_ip(&target, "127.0.0.1");
        target.port = bound.port;
        ENetPeer* toServer = enet_host_connect(client, &target, 2, 0);
        ENetPeer* toClient = nullptr;
        ENetEvent event;
        bool clientUp = false;
        // A timeout of 0 keeps either host from blocking the other on the shared thread. The loop
        // waits for both connect events; the server's also supplies the peer that the messages are
        // sent to.
        for (int i = 0; i < 200000 && (toClient == nullptr || !clientUp); ++i)
        {
            if (enet_host_service(server, &event, 0) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
                toClient = event.peer;
            if (enet_host_service(client, &event, 0) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
                clientUp = true;
        }
        (void)toServer;
        if (toClient == nullptr || !clientUp)
        {
            state.SkipWithError("the hosts did not connect");
            return;
        }
        const std::vector<uint8_t> message = StateMessage();
        for (auto _ : state)
        {
            int received = 0;
            for (int sent = 0; sent < kMessages;)
            {
                // A successful send hands the packet over to ENet, so it is not destroyed here.
                // Reliable packets on one channel arrive in order, which matches kReliableOrdered
                // in the kit's benchmark.
                for (int i = 0; i < kBurst; ++i, ++sent)
                    enet_peer_send(toClient, 0, enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE));
                // Puts the queued burst on the wire now instead of at the server's next service
                // call.
                enet_host_flush(server);
                while (received < sent)
                {
                    // One call reports at most one event. When there is none, the server is
                    // serviced so that it can take in acknowledgements and send again what was
                    // lost.
                    if (enet_host_service(client, &event, 0) > 0)
                    {
                        if (event.type == ENET_EVENT_TYPE_RECEIVE)
                        {
                            // The copy the kit makes to hand a packet out.
                            std::vector<uint8_t> copy(event.packet->data, event.packet->data + event.packet->dataLength);
                            benchmark::DoNotOptimize(copy.data());
                            // A received packet belongs to the receiver, which has to destroy it.
                            enet_packet_destroy(event.packet);
                            ++received;
                        }
                    }
                    else
                        enet_host_service(server, &event, 0);
                }
            }
            benchmark::DoNotOptimize(received);
        }
        state.SetItemsProcessed(state.iterations() * kMessages);
        // The hosts are destroyed before the library is shut down.
        enet_host_destroy(client);
        enet_host_destroy(server);
        enet_deinitialize();
    }
    BENCHMARK(BM_KitStateMessagesENetFloor)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    // The memory manager is set up for this thread before any benchmark runs and cleaned up after
    // the last one; the benchmarks run on this same thread.
    GetMemoryManager().ThreadInitialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The strings repeat the names that BENCHMARK registers, which are the function names, so
    // renaming a benchmark means changing it here too.
    RatioReporter reporter({{"Delta-packing 1,000 transform views, half moved / plain bit loop", "BM_DeltaPackTransformViews",
                             "BM_DeltaPackTransformViewsFloor", 2.0, 1.0},
                            {"10,000 state messages of 40 bytes over 127.0.0.1, kit / ENet", "BM_KitStateMessages",
                             "BM_KitStateMessagesENetFloor", 1.3, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    GetMemoryManager().ThreadCleanup();
    return 0;
}

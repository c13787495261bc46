/*
 * Keeps tables of rows in memory and changes or lists them as packets arrive. Pump drains the peer
 * and hands each packet to Handle, which goes by its first byte to store, remove or list rows, or
 * to drop those of a sender that has gone. The tables and the ID counter have no lock, so pumping
 * and looking at Tables or RowCount belong on one thread. An update or query that cannot be parsed
 * changes no table and gets no reply.
 */
#pragma once

// A master server for the tests, on the networking kit and 127.0.0.1: game types are tables,
// each registered host one row. It answers update-row requests with the row's identifier
// (200), queries with the rows of the table (78: the row's identifier, its sender's address,
// port and GUID as the four leading cells, the eight cells, the host's GUID text), removes
// rows on request and drops a host's rows when its connection ends. Pump it from the test's
// thread.
#include <map>
#include <string>
#include <vector>
#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Network/MasterServerInterface.h"

class MasterServerStandIn
{
public:
    struct Row
    {
        int id;
        // Together with id this decides who may replace or remove the row; on its own it picks the
        // rows to drop when a connection ends.
        NetworkKit::SystemAddress owner;
        std::vector<DatabaseCell> cells;
    };

    // False when the socket cannot be made.
    bool Start()
    {
        m_Peer.SetMaximumIncomingConnections(16);
        return m_Peer.Startup(18, 0);
    }
    // Ask after Start has succeeded, since Start passes 0 and names no fixed port.
    uint16_t GetPort() const { return m_Peer.GetLocalPort(); }

    void Pump()
    {
        // At most 1000 packets are handled per call, so a steady stream cannot hold the test here;
        // the rest wait for the next call.
        for (int i = 0; i < 1000; ++i)
        {
            std::unique_ptr<NetworkKit::Packet> packet = m_Peer.Receive();
            if (packet == nullptr)
                break;
            Handle(*packet);
        }
        m_Peer.Sleep(0);
    }

    // Gives the live map, so a test's edits show up in the next query reply.
    std::map<std::string, std::vector<Row> >& Tables() { return m_Tables; }
    size_t RowCount() const
    {
        size_t count = 0;
        for (const auto& table : m_Tables)
            count += table.second.size();
        return count;
    }
    // Rows added to every query reply, to show what a client makes of them.
    std::vector<std::vector<DatabaseCell> > extraReplyRows;
    // Counts new rows and replacements alike, once all cells have been read.
    int updates = 0;

private:
    void Handle(NetworkKit::Packet& packet)
    {
        const uint8_t id = packet.data()[0];
        if (id == NetworkKit::kIDDisconnectionNotification || id == NetworkKit::kIDConnectionLost)
        {
            // Erasing moves the next row into slot i, so i advances only past a row that is kept.
            // A table left empty stays in the map.
            for (auto& table : m_Tables)
                for (size_t i = 0; i < table.second.size();)
                    if (table.second[i].owner == packet.sender)
                        table.second.erase(table.second.begin() + long(i));
                    else
                        ++i;
            return;
        }
        NetworkKit::BitStream in(packet.data(), packet.length());
        in.IgnoreBits(8);
        // Only updates and queries carry the three version bytes ahead of the table name; a
        // removal has the name right after its identifier.
        if (id == kIDDatabaseUpdateRow || id == kIDDatabaseQuery)
        {
            uint8_t version[3] = {0, 0, 0};
            if (!in.ReadBytes(version, 3) || version[0] != 2 || version[1] != 0 || version[2] != 0)
                return;
        }
        std::string table;
        if (!in.ReadString(table))
            return;
        if (id == kIDDatabaseUpdateRow)
        {
            bool existing = false;
            SInt32 rowID = -1;
            uint8_t count = 0;
            if (!in.ReadBit(existing) || (existing && !in.ReadInt32(rowID)) || !in.ReadUInt8(count))
                return;
            // The cells are read into a local row first, so a message that ends early leaves the
            // table as it was.
            Row row;
            row.owner = packet.sender;
            row.cells.resize(count);
            for (DatabaseCell& cell : row.cells)
                if (!ReadDatabaseCell(in, cell))
                    return;
            ++updates;
            std::vector<Row>& rows = m_Tables[table];
            // A replacement keeps its identifier and sends no reply. When no row matches both
            // identifier and sender, the request falls through and adds a new row.
            for (Row& r : rows)
                if (existing && r.id == rowID && r.owner == packet.sender)
                {
                    r.cells = row.cells;
                    return;
                }
            // One counter serves all tables and never goes back: if the first row gets 1 and is
            // removed, the next still gets 2.
            row.id = m_NextID++;
            rows.push_back(row);
            NetworkKit::BitStream reply;
            reply.WriteUInt8(kIDMasterServerHostID);
            reply.WriteUInt32(uint32_t(row.id));
            m_Peer.Send(reply, NetworkKit::kReliableOrdered, packet.sender);
        }
        else if (id == kIDDatabaseRemoveRow)
        {
            // Identifiers start at 1, so -1 matches no row given out here.
            SInt32 rowID = -1;
            in.ReadInt32(rowID);
            std::vector<Row>& rows = m_Tables[table];
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].id == rowID && rows[i].owner == packet.sender)
                {
                    rows.erase(rows.begin() + long(i));
                    break;
                }
        }
        else if (id == kIDDatabaseQuery)
        {
            // Looks with count because operator[] would create the table. A known table without
            // rows gets a reply with zero rows instead.
            if (m_Tables.count(table) == 0)
            {
                NetworkKit::BitStream reply;
                reply.WriteUInt8(kIDDatabaseUnknownTable);
                m_Peer.Send(reply, NetworkKit::kReliableOrdered, packet.sender);
                return;
            }
            const std::vector<Row>& rows = m_Tables[table];
            NetworkKit::BitStream reply;
            reply.WriteUInt8(kIDDatabaseQueryReply);
            // Must equal the rows written by the two loops below: 2 stored and 1 extra give 3.
            reply.WriteUInt32(uint32_t(rows.size() + extraReplyRows.size()));
            for (const Row& row : rows)
            {
                std::vector<DatabaseCell> cells;
                DatabaseCell lead;
                lead.number = row.id;
                cells.push_back(lead);
                lead.type = DatabaseCell::kText;
                lead.bytes = row.owner.ToString(false);
                cells.push_back(lead);
                lead.type = DatabaseCell::kNumber;
                lead.number = row.owner.port;
                cells.push_back(lead);
                lead.type = DatabaseCell::kText;
                lead.bytes = NetworkKit::GUIDToString(m_Peer.GetGuidOf(row.owner));
                cells.push_back(lead);
                cells.insert(cells.end(), row.cells.begin(), row.cells.end());
                // lead still holds the GUID text, so it also closes the row: 4 leading cells, 8
                // stored and this one make 13.
                cells.push_back(lead);
                reply.WriteUInt8(uint8_t(cells.size()));
                for (const DatabaseCell& cell : cells)
                    WriteDatabaseCell(reply, cell);
            }
            for (const std::vector<DatabaseCell>& cells : extraReplyRows)
            {
                reply.WriteUInt8(uint8_t(cells.size()));
                for (const DatabaseCell& cell : cells)
                    WriteDatabaseCell(reply, cell);
            }
            m_Peer.Send(reply, NetworkKit::kReliableOrdered, packet.sender);
        }
    }

    NetworkKit::Peer m_Peer;
    std::map<std::string, std::vector<Row> > m_Tables;
    int m_NextID = 1;
};

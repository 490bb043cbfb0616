-- The tables of a Vantora database: the five that every database holds, then
-- those added later, which an older database gets when it is opened. Every column holds text; dates and
-- times are stored in the text forms the screens write.
CREATE TABLE COMPANY (
    ID TEXT, CNAME TEXT, CADD TEXT, CTEL TEXT, CFAX TEXT, CWEB TEXT, CMAIL TEXT,
    PNAME TEXT, PPOS TEXT, PTEL TEXT, PMAIL TEXT, CIND TEXT, CTBU TEXT,
    CACCT TEXT, CCP TEXT, CPD TEXT, CSCN TEXT, LDATE TEXT
);
CREATE INDEX COMPANY_CNAME ON COMPANY (CNAME);
CREATE INDEX COMPANY_ID ON COMPANY (ID);
CREATE INDEX COMPANY_PNAME ON COMPANY (PNAME);
CREATE INDEX COMPANY_CACCT_CNAME ON COMPANY (CACCT, CNAME);
CREATE INDEX COMPANY_CTBU_CNAME ON COMPANY (CTBU, CNAME);
CREATE TABLE sales (
    ID TEXT, CNAME TEXT, CADD TEXT, CTBU TEXT, PNAME TEXT, PPOS TEXT,
    LDATE TEXT, AMOUNT TEXT, SC TEXT, TOS TEXT
);
CREATE INDEX sales_CNAME ON sales (CNAME);
CREATE INDEX sales_ID ON sales (ID);
CREATE TABLE sysusers (
    UserName TEXT, UserPass TEXT, UserLevel TEXT, State INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE UserAccess (
    UserLevel TEXT
);
CREATE TABLE log (
    "Key" TEXT, "Date" TEXT, Login TEXT, logout TEXT, "User" TEXT, "Level" TEXT,
    module TEXT, State TEXT, REMARKS TEXT
);
CREATE INDEX log_Key ON log ("Key");
CREATE INDEX log_Date ON log ("Date", Login);
-- Added later: a database without one of these tables gets it, with its
-- indexes, when it is opened (AddMissingTables).
-- The contact persons of a company (ID): CONTACTID their own key; PNAME,
-- PPOS, PTEL, PMAIL as in COMPANY; PNOTES notes; ISPRIMARY '1' for the one
-- that COMPANY names as its contact person, kept in step with it.
CREATE TABLE CONTACTS (
    CONTACTID TEXT, ID TEXT, PNAME TEXT, PPOS TEXT, PTEL TEXT, PMAIL TEXT, PNOTES TEXT, ISPRIMARY TEXT
);
CREATE INDEX CONTACTS_CONTACTID ON CONTACTS (CONTACTID);
CREATE INDEX CONTACTS_ID ON CONTACTS (ID, ISPRIMARY, PNAME);
CREATE INDEX CONTACTS_PNAME ON CONTACTS (PNAME);
-- What was done or is due for a company (ID), optionally with one of its
-- contacts (CONTACTID): KIND CALL, MEETING, E-MAIL, TASK or NOTE; DUE the
-- due date and time "yyyy-MM-dd HH:mm" (empty for a note); DONE when it was
-- done, in the same form (empty while open); OWNER the user who does it;
-- CREATEDBY and CREATED who added it and when.
CREATE TABLE ACTIVITIES (
    ACTID TEXT, ID TEXT, CONTACTID TEXT, KIND TEXT, SUBJECT TEXT, NOTES TEXT, DUE TEXT, DONE TEXT,
    OWNER TEXT, CREATEDBY TEXT, CREATED TEXT
);
CREATE INDEX ACTIVITIES_ACTID ON ACTIVITIES (ACTID);
CREATE INDEX ACTIVITIES_ID ON ACTIVITIES (ID, CREATED);
CREATE INDEX ACTIVITIES_OPEN ON ACTIVITIES (OWNER, DONE, DUE);
CREATE INDEX ACTIVITIES_DUE ON ACTIVITIES (DONE, DUE);
